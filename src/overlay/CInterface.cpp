#include "overlay/CInterface.h"

#include "BoxCollider2D.h"
#include "Engine.h"
#include "SpriteRenderer.h"
#include "WebView.h"
#include "ads/CAdsManager.h"
#include "app/CMain.h"
#include "app/ShellHooks.h"
#include "app/settings.h"
#include "layout/screen_manager.h"
#include "widgets/CGfxButton.h"


namespace vexa {

namespace {

constexpr std::array<const char*, 5> kNames{CInterface::BUT_EXIT, CInterface::BUT_HELP, CInterface::BUT_RESTART,
                                            CInterface::BUT_GAMECONFIG, CInterface::BUT_PAUSE};

// Design positions, relative to the overlay's node (the canvas is centred on it).
constexpr Vec3 kPortraitParked{7, 8.6f, -0.01f};
constexpr Vec3 kPortraitHome{-4.4f, 8.6f, -0.01f};
constexpr Vec3 kPortraitConfig{-2.63f, 8.6f, -0.01f};
constexpr Vec3 kLandscapeParked{-8.6f, 8.6f, -0.01f};
constexpr Vec3 kLandscapeHome{-8.6f, -4.4f, -0.01f};
constexpr Vec3 kLandscapeConfig{-8.6f, -2.63f, -0.01f};
constexpr float kRowStart = 4.4f;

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
    _applyLayout({kPortraitParked, kPortraitHome, kPortraitConfig}, true);
}

void CInterface::setLandscape()
{
    _applyLayout({kLandscapeParked, kLandscapeHome, kLandscapeConfig}, false);
}

void CInterface::_applyLayout(const Layout& layout, bool portrait)
{
    _bPortrait = portrait;
    vDynButStartPos = layout.vDynButStartPos;
    vHomePos = layout.vHomePos;
    vConfigPos = layout.vConfigPos;
    for (auto [button, pos] : {std::pair{_oHomeBut, vHomePos}, std::pair{_oConfigBut, vConfigPos}})
        if (button)
            _placeAnchored(*button, pos, fixedAnchor(portrait));
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (!_aDynamicButShown[i])
            _placeAnchored(*_aDynamicBut[i], vDynButStartPos, dynamicAnchor(portrait));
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
        Node& button = *_aDynamicBut[b];
        const float w = button.getComponent<SpriteRenderer>()->worldSize().x;
        const float p = kRowStart - (w * 0.5f + 1.0f) * static_cast<float>(i);
        const Vec3 target = _bPortrait ? Vec3{p, vDynButStartPos.y, vDynButStartPos.z}
                                       : Vec3{vDynButStartPos.x, p, vDynButStartPos.z};
        _slideAnchored(button, target, dynamicAnchor(_bPortrait));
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
    engine().platform().screen().requestOrientation(ScreenOrientation::Portrait);
    CAdsManager::s_oAdsManager->restartBanner();
    resetInterface();
    screen_manager::webView()->loadUrl(settings::homePage(engine().platform()));
    CAdsManager::s_oAdsManager->showInterstitial({});
    CMain::s_oMain->changeState(settings::STATE_MENU);
}

void CInterface::onPageShown()
{
    for (Node* button : {_oHomeBut, _oConfigBut})
        if (button)
            button->setActive(true);
}

void CInterface::_onConfig(const std::optional<ParamList>&)
{
    const char* panel = CMain::s_bOrientationPortrait ? "prefab/MenuConfigPanel" : "prefab/MenuConfigPanelLandscape";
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
