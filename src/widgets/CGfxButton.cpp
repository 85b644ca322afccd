#include "widgets/CGfxButton.h"

#include "Engine.h"
#include "app/settings.h"

namespace vexa {

namespace {

constexpr float kPulsePeriodMs = 3000;

TweenOptions scaleTween(float time, float delay = 0, Ease ease = kDefaultEase, std::function<void()> onComplete = {})
{
    TweenOptions options;
    options.time = time;
    options.delay = delay;
    options.ease = ease;
    options.onComplete = std::move(onComplete);
    return options;
}

} // namespace

void CGfxButton::readFields(const JsonValue& fields)
{
    ButtonWidget::readFields(fields);
    if (auto sprite = spriteField(fields, "state0"))
        _oButState0 = std::move(sprite);
    if (auto sprite = spriteField(fields, "state1"))
        _oButState1 = std::move(sprite);
}

void CGfxButton::onCreate()
{
    _bAnimPulse = false;
    _bScale = true;
    _bState = true;
    _iTimeElaps = 0;
    _iScale = node().localScale();
}

void CGfxButton::setRestScale(const Vec3& scale)
{
    _iScale = scale;
    node().setLocalScale(scale);
}

void CGfxButton::onUpdate()
{
    if (!_bAnimPulse)
        return;
    _iTimeElaps += engine().clock().deltaTime() * 1000;
    if (_iTimeElaps > kPulsePeriodMs) {
        _iTimeElaps = 0;
        _pulse();
    }
}

void CGfxButton::_onPress()
{
    if (_bScale)
        node().setLocalScale({_iScale.x * 0.9f, _iScale.x * 0.9f, 0});
    raise(settings::ON_MOUSE_DOWN);
    playPressSound();
}

void CGfxButton::_onRelease()
{
    if (_bScale)
        node().setLocalScale(_iScale);
    raise(settings::ON_MOUSE_UP);
}

void CGfxButton::_onLeave()
{
    node().setLocalScale(_iScale);
    raise(settings::ON_MOUSE_OUT);
}

void CGfxButton::enable(bool bVal)
{
    applyEnabledLook(bVal);
    setTouchable(bVal);
}

void CGfxButton::changeSprite(const std::string& szPath)
{
    loadStateSprites(szPath, _oButState0, _oButState1);
}

void CGfxButton::changeState(bool bVal)
{
    _bState = bVal;
    showSprite(bVal ? _oButState0 : _oButState1);
}

void CGfxButton::pulseAnimation()
{
    Tweens& tweens = engine().tweens();
    tweens.scale(node(), _iScale * 0.9f, scaleTween(0.85f, 0, Ease::OutQuad));
    // The tween is dropped with the node, so the loop ends with it.
    tweens.scale(node(), _iScale, scaleTween(0.65f, 0.85f, Ease::OutQuad, [this] { pulseAnimation(); }));
}

void CGfxButton::_pulse()
{
    Tweens& tweens = engine().tweens();
    const Vec3 rest = _iScale;
    auto grown = [&rest](float by) { return Vec3{rest.x + by, rest.y + by, 1}; };
    tweens.scale(node(), grown(0.1f), scaleTween(0.2f));
    tweens.scale(node(), grown(0.05f), scaleTween(0.2f, 0.2f));
    tweens.scale(node(), grown(0.15f), scaleTween(0.2f, 0.4f));
    tweens.scale(node(), {rest.x, rest.y, 1}, scaleTween(0.6f, 0.6f, Ease::InCubic));
}

} // namespace vexa
