#include "widgets/CModalPanel.h"

#include "Engine.h"
#include "SpriteRenderer.h"

#include <array>
#include <string>

namespace vexa {

namespace {

constexpr float kFadeTime = 0.5f;
constexpr float kDimAlpha = 0.7f;
constexpr float kBoxShownY = 9.6f;
constexpr float kBoxRestY = -2.0f;

} // namespace

bool CModalPanel::findPanelParts()
{
    const std::array<std::pair<const char*, Node**>, 3> parts{{{"general_panel", &_oGeneralPanel},
                                                               {"blackscreen", &_oBlackScreen},
                                                               {"blockpanel", &_oBlockPanel}}};
    bool found = true;
    for (auto [name, part] : parts) {
        *part = node().findChild(name);
        if (!*part) {
            engine().log().line(node().name() + ": the template has no node \"" + name + "\"");
            found = false;
        }
    }
    if (_oBlackScreen && !_oBlackScreen->getComponent<SpriteRenderer>()) {
        engine().log().line(node().name() + ": the template's \"blackscreen\" has no sprite");
        found = false;
    }
    if (_oGeneralPanel) {
        const Vec3& box = _oGeneralPanel->localPosition();
        _pGeneralPanelPos = {box.x, kBoxRestY, box.z};
    }
    return found;
}

bool CModalPanel::hasPanelParts() const
{
    return _oGeneralPanel && _oBlackScreen && _oBlockPanel && _oBlackScreen->getComponent<SpriteRenderer>();
}

void CModalPanel::startScene()
{
    if (!hasPanelParts())
        return;
    _oBlockPanel->setActive(false);
    _fadeUpdate(0);
    _oGeneralPanel->setLocalPosition(_pGeneralPanelPos);
    _animate(0, kDimAlpha, kBoxShownY, Ease::InQuart, {});
}

void CModalPanel::exitScene()
{
    if (!hasPanelParts()) {
        unload();
        return;
    }
    _oBlockPanel->setActive(true);
    _animate(kDimAlpha, 0, _pGeneralPanelPos.y, Ease::InBack, [this] { unload(); });
}

void CModalPanel::_animate(float fadeFrom, float fadeTo, float boxY, Ease ease, std::function<void()> onComplete)
{
    Tweens& tweens = engine().tweens();
    tweens.cancelAll(node());
    tweens.cancelAll(*_oGeneralPanel);
    // Both tweens die with the panel's nodes, callbacks included, so neither outlives this component.
    TweenOptions fade;
    fade.time = kFadeTime;
    tweens.value(node(), fadeFrom, fadeTo, [this](float iValue) { _fadeUpdate(iValue); }, fade);
    TweenOptions move;
    move.time = kFadeTime;
    move.ease = ease;
    move.onComplete = std::move(onComplete);
    MoveTarget target;
    target.y = boxY;
    tweens.move(*_oGeneralPanel, target, true, std::move(move));
}

void CModalPanel::unload()
{
    engine().destroy(node());
}

void CModalPanel::_fadeUpdate(float iValue)
{
    if (!hasPanelParts())
        return;
    _oBlackScreen->getComponent<SpriteRenderer>()->setColor({1, 1, 1, iValue});
}

} // namespace vexa
