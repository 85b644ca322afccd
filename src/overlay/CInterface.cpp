#include "overlay/CInterface.h"

#include "BoxCollider2D.h"
#include "Engine.h"
#include "SpriteRenderer.h"
#include "WebView.h"
#include "ads/CAdsManager.h"
#include "app/CMain.h"
#include "app/ShellHooks.h"
#include "app/settings.h"
#include "layout/LayoutSettings.h"
#include "layout/screen_manager.h"
#include "widgets/CGfxButton.h"
#include "widgets/CMenuConfigPanel.h"

#include <algorithm>

namespace vexa {

namespace {

constexpr std::array<const char*, 5> kNames{CInterface::BUT_EXIT, CInterface::BUT_HELP, CInterface::BUT_RESTART,
                                            CInterface::BUT_GAMECONFIG, CInterface::BUT_PAUSE};

// Design positions, relative to the overlay's node (the canvas is centred on it): the
// row's line, and where hidden buttons are parked, beyond the canvas.
constexpr float kPortraitRowY = 8.6f;
constexpr float kLandscapeRowX = -8.6f;
constexpr float kParkedBeyond = 7.0f;   // portrait: right of the canvas's 5.4
constexpr float kLandscapeParkedY = 8.6f; // landscape: above the canvas's 5.4
constexpr float kDepth = -0.01f;

// The row along the edge: Home and Config from one end, the five optional buttons from the
// other. Every button has its slot whether shown or not, so size and spacing change with
// the screen only, never while the page shows and hides buttons. They keep the design's
// places (4.4 from the centre, 1.65 apart) where the edge is long enough, come closer
// where it is not, and shrink where even the closest spacing would not fit them. Below a
// size still easy to tap (short landscape edges under a tall banner, 21:9 phones) the
// optional buttons past the first line's room continue on a second line, inward of it.
constexpr float kEdgeMargin = 0.35f; // from the visible edge to the outer button
constexpr float kDesignPitch = 1.65f;
constexpr float kLeastGap = 0.15f;
constexpr float kLeastScale = 0.75f;

struct RowGeometry {
    float scale;
    float pitch;
    float firstCentre; // from the visible edge
    int slotsPerLine;  // of the line the fixed buttons share
    float lineStep;    // from one line to the next, inward
};

RowGeometry lineGeometry(float visibleLength, int slots, float buttonWidth)
{
    const float room = visibleLength - 2 * kEdgeMargin;
    const float n = static_cast<float>(slots);
    const float scale = std::min(1.0f, (room - (n - 1) * kLeastGap) / (n * buttonWidth));
    const float width = scale * buttonWidth;
    const float pitch = slots > 1 ? std::min(kDesignPitch, (room - width) / (n - 1)) : 0;
    return {scale, pitch, kEdgeMargin + width / 2, slots, width + kLeastGap};
}

RowGeometry rowGeometry(float visibleLength, int slots, float buttonWidth)
{
    const RowGeometry one = lineGeometry(visibleLength, slots, buttonWidth);
    if (one.scale >= kLeastScale)
        return one;
    return lineGeometry(visibleLength, (slots + 1) / 2, buttonWidth);
}

TweenOptions slide()
{
    TweenOptions options;
    options.time = 0.65f;
    options.delay = 0;
    options.ease = Ease::OutQuad;
    return options;
}

// The landscape column stands at the left edge, so its anchors keep to the left
// and narrower landscape screens move it inward, not out of view.
AnchorKind dynamicAnchor(bool portrait)
{
    return portrait ? AnchorKind::UpperRight : AnchorKind::UpperLeft;
}

AnchorKind fixedAnchor(bool portrait)
{
    return portrait ? AnchorKind::UpperLeft : AnchorKind::LowerLeft;
}

CGfxButton* buttonOf(Node* node)
{
    return node ? node->getComponent<CGfxButton>() : nullptr;
}

float unscaledWidth(const Node* node)
{
    const SpriteRenderer* renderer = node ? node->getComponent<SpriteRenderer>() : nullptr;
    return renderer && renderer->sprite() ? renderer->sprite()->sizeInUnits().x : 0;
}

} // namespace

CInterface::~CInterface()
{
    if (s_oInterface == this)
        s_oInterface = nullptr;
}

std::optional<std::size_t> CInterface::indexOf(const std::string& name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i])
            return i;
    return std::nullopt;
}

void CInterface::onStart()
{
    s_oInterface = this;

    _oHomeBut = node().findChild("Home");
    // A game without a home page has nowhere for Home to lead: the button goes, and
    // Config takes its place at the end of the row.
    if (_oHomeBut && !settings::homePage(engine().platform())) {
        engine().destroy(*_oHomeBut);
        _oHomeBut = nullptr;
    }
    if (CGfxButton* home = buttonOf(_oHomeBut))
        home->addEventListener(settings::ON_MOUSE_UP, [this](const std::optional<ParamList>& p) { onHome(p); }, {});
    _oConfigBut = node().findChild("Config");
    if (CGfxButton* config = buttonOf(_oConfigBut))
        config->addEventListener(settings::ON_MOUSE_UP, [this](const std::optional<ParamList>& p) { _onConfig(p); }, {});
    // Laid out while out of view, so they appear in place.
    for (Node* button : {_oHomeBut, _oConfigBut})
        if (button)
            button->setActive(false);

    createDynamicButton(BUT_EXIT, &CInterface::_onExit);
    createDynamicButton(BUT_HELP, &CInterface::_onHelp);
    createDynamicButton(BUT_RESTART, &CInterface::_onRestart);
    createDynamicButton(BUT_GAMECONFIG, &CInterface::_onGameConfig);
    createDynamicButton(BUT_PAUSE, &CInterface::_onPause);
    _iButtonWidth = 0;
    for (Node* button : _aDynamicBut)
        _iButtonWidth = std::max(_iButtonWidth, unscaledWidth(button));
    for (Node* button : {_oHomeBut, _oConfigBut})
        _iButtonWidth = std::max(_iButtonWidth, unscaledWidth(button));
    // Nothing of the page to act on before it is shown: the buttons wait out of sight.
    for (Node* button : _aDynamicBut)
        button->setActive(false);

    // The one place that lays the buttons out. The screen was measured before the
    // overlay started: the layout of that measurement, leaving the web view's margins as it set them.
    if (CMain::s_bOrientationPortrait)
        setPortrait();
    else
        setLandscape();
}

void CInterface::createDynamicButton(const std::string& szSprite,
                                     void (CInterface::*callback)(const std::optional<ParamList>&))
{
    const std::size_t i = *indexOf(szSprite); // called with the five names only
    Node* button = node().createChild(szSprite);
    _aDynamicBut[i] = button;
    auto* renderer = button->addComponent<SpriteRenderer>();
    renderer->setSprite(engine().resources().sprite("sprites/" + szSprite));
    button->addComponent<BoxCollider2D>()->setSize(renderer->worldSize());
    button->addComponent<CGfxButton>()->addEventListener(
        settings::ON_MOUSE_UP, [this, callback](const std::optional<ParamList>& p) { (this->*callback)(p); }, {});
}

void CInterface::setPortrait()
{
    _applyLayout(true);
}

void CInterface::setLandscape()
{
    _applyLayout(false);
}

void CInterface::_applyLayout(bool portrait)
{
    _bPortrait = portrait;
    // The edge as the last measurement shows it: the crop at both ends, and in landscape the
    // banner's clearance at the end it keeps free.
    const float edge = LayoutSettings::CANVAS_WIDTH;
    const float visible = portrait ? edge - 2 * screen_manager::s_iOffsetX
                                   : edge - 2 * screen_manager::s_iOffsetY -
                                         screen_manager::bannerClearance(dynamicAnchor(false)) -
                                         screen_manager::bannerClearance(fixedAnchor(false));
    const int fixedSlots = (_oHomeBut ? 1 : 0) + (_oConfigBut ? 1 : 0);
    const RowGeometry row = rowGeometry(visible, fixedSlots + static_cast<int>(kNames.size()), _iButtonWidth);
    _iRowPitch = row.pitch;
    _iRowFirst = edge / 2 - row.firstCentre;
    _iFirstLineSlots = row.slotsPerLine - fixedSlots;
    _iLineStep = row.lineStep;
    auto along = [portrait](float p) {
        return portrait ? Vec3{p, kPortraitRowY, kDepth} : Vec3{kLandscapeRowX, p, kDepth};
    };
    vDynButStartPos = portrait ? Vec3{kParkedBeyond, kPortraitRowY, kDepth} : Vec3{kLandscapeRowX, kLandscapeParkedY, kDepth};
    // The fixed buttons from the other end, Home first.
    float fixed = -_iRowFirst;
    if (_oHomeBut) {
        vHomePos = along(fixed);
        fixed += row.pitch;
    }
    vConfigPos = along(fixed);

    const Vec3 scale{row.scale, row.scale, 1};
    for (auto [button, pos] : {std::pair{_oHomeBut, vHomePos}, std::pair{_oConfigBut, vConfigPos}})
        if (button) {
            buttonOf(button)->setRestScale(scale);
            _placeAnchored(*button, pos, fixedAnchor(portrait));
        }
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        buttonOf(_aDynamicBut[i])->setRestScale(scale);
        if (!_aDynamicButShown[i])
            _placeAnchored(*_aDynamicBut[i], vDynButStartPos, dynamicAnchor(portrait));
    }
    // The shown ones take their row places of the new layout.
    reorderButton();
}

void CInterface::insertButton(const std::string& name)
{
    const std::optional<std::size_t> found = indexOf(name);
    VEXA_FAIL_COND_V(!found, , "CInterface: no optional button " + name);
    const std::size_t i = *found;
    if (_aDynamicButShown[i])
        return;
    _aDynamicButShown[i] = true;
    buttonOf(_aDynamicBut[i])->enable(true);
    reorderButton();
}

void CInterface::hideButton(const std::string& name)
{
    const std::optional<std::size_t> found = indexOf(name);
    VEXA_FAIL_COND_V(!found, , "CInterface: no optional button " + name);
    const std::size_t i = *found;
    _slideAnchored(*_aDynamicBut[i], vDynButStartPos, dynamicAnchor(_bPortrait));
    _aDynamicButShown[i] = false;
    buttonOf(_aDynamicBut[i])->enable(false);
    reorderButton();
}

void CInterface::reorderButton()
{
    int i = 0;
    for (std::size_t b = 0; b < kNames.size(); ++b) {
        if (!_aDynamicButShown[b])
            continue;
        const int line = i < _iFirstLineSlots ? 0 : 1;
        const int slot = line == 0 ? i : i - _iFirstLineSlots;
        const float p = _iRowFirst - _iRowPitch * static_cast<float>(slot);
        const float inward = _iLineStep * static_cast<float>(line);
        const Vec3 target = _bPortrait ? Vec3{p, vDynButStartPos.y - inward, vDynButStartPos.z}
                                       : Vec3{vDynButStartPos.x + inward, p, vDynButStartPos.z};
        _slideAnchored(*_aDynamicBut[b], target, dynamicAnchor(_bPortrait));
        ++i;
    }
}

void CInterface::_placeAnchored(Node& node, const Vec3& designPos, AnchorKind kind)
{
    engine().tweens().cancelAll(node);
    node.setLocalPosition(designPos);
    screen_manager::anchorElement(node, kind);
}

void CInterface::_slideAnchored(Node& node, const Vec3& designPos, AnchorKind kind)
{
    const Vec3 from = node.localPosition();
    _placeAnchored(node, designPos, kind);
    const Vec3 to = node.localPosition();
    node.setLocalPosition(from);
    engine().tweens().move(node, MoveTarget::to(to), true, slide());
}

int CInterface::getNumDynBut() const
{
    int count = 0;
    for (bool shown : _aDynamicButShown)
        count += shown ? 1 : 0;
    engine().log().line("numdynbut:" + std::to_string(count));
    return count;
}

void CInterface::checkButPos() const
{
    for (Node* button : {_oHomeBut, _oConfigBut}) {
        if (!button)
            continue;
        const Vec3& p = button->localPosition();
        engine().log().line(button->name() + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                            std::to_string(p.z) + ")");
    }
}

void CInterface::resetInterface()
{
    setPortrait();
    for (const char* name : kNames)
        hideButton(name);
}

void CInterface::onHome(const std::optional<ParamList>&)
{
    // The player leaves the game: nothing opened over it stays over the home page, which
    // comes into view whatever had hidden the game.
    bool closed = false;
    for (const char* panel : {"MenuConfigPanel", "ConfirmPanel"})
        if (Node* open = engine().find(panel); open && !open->isDestroyPending()) {
            engine().destroy(*open);
            closed = true;
        }
    if (closed)
        ShellHooks::call(ShellHooks::setWebViewVisible, true);
    engine().platform().screen().requestOrientation(ScreenOrientation::Portrait);
    CAdsManager::s_oAdsManager->restartBanner();
    resetInterface();
    screen_manager::webView()->loadUrl(settings::homePage(engine().platform()).value_or(""));
    CAdsManager::s_oAdsManager->showInterstitial({});
    CMain::s_oMain->changeState(settings::STATE_MENU);
}

void CInterface::onPageShown()
{
    for (Node* button : {_oHomeBut, _oConfigBut})
        if (button)
            button->setActive(true);
    for (Node* button : _aDynamicBut)
        button->setActive(true);
}

void CInterface::_onConfig(const std::optional<ParamList>&)
{
    const char* panel = CMenuConfigPanel::templateFor(CMain::s_bOrientationPortrait);
    // Without the panel the hidden page would leave the player nothing to tap.
    if (auto made = engine().instantiate(panel); !made) {
        engine().log().line("CInterface: no settings panel: " + made.error());
        return;
    }
    ShellHooks::call(ShellHooks::setWebViewVisible, false);
}

void CInterface::_evaluate(const char* szStatement) const
{
    screen_manager::webView()->evaluateJs(szStatement);
}

void CInterface::_onExit(const std::optional<ParamList>&)
{
    engine().log().line("ONEXIT");
    _evaluate("vexaToGameOnClickExit()");
}

void CInterface::_onHelp(const std::optional<ParamList>&)
{
    engine().log().line("ONHELP");
    _evaluate("vexaToGameOnClickHelp()");
}

void CInterface::_onRestart(const std::optional<ParamList>&)
{
    _evaluate("vexaToGameOnClickRestart()");
}

void CInterface::_onGameConfig(const std::optional<ParamList>&)
{
    _evaluate("vexaToGameOnClickConfig()");
}

void CInterface::_onPause(const std::optional<ParamList>&)
{
    _evaluate("vexaToGameOnClickPause()");
}

} // namespace vexa
