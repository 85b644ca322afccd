#include "widgets/CToggle.h"

#include "app/settings.h"

namespace vexa {

void CToggle::readFields(const JsonValue& fields)
{
    ButtonWidget::readFields(fields);
    if (auto sprite = spriteField(fields, "stateTrue"))
        _oButStateTrue = std::move(sprite);
    if (auto sprite = spriteField(fields, "stateFalse"))
        _oButStateFalse = std::move(sprite);
}

void CToggle::onCreate()
{
    _bScale = true;
    _bState = true;
}

void CToggle::_onPress()
{
    if (_bScale)
        node().setLocalScale({0.9f, 0.9f, 0});
    raise(settings::ON_MOUSE_DOWN);
    playPressSound();
}

void CToggle::_onRelease()
{
    if (_bScale)
        node().setLocalScale({1, 1, 0});
    // The listener reads the new state.
    changeState(!_bState);
    raise(settings::ON_MOUSE_UP);
}

void CToggle::_onLeave()
{
    node().setLocalScale({1, 1, 0});
}

void CToggle::enable(bool bVal)
{
    applyEnabledLook(bVal);
    setTouchable(bVal);
}

void CToggle::changeSprite(const std::string& szPath)
{
    loadStateSprites(szPath, _oButStateTrue, _oButStateFalse);
}

void CToggle::changeState(bool bVal)
{
    _bState = bVal;
    showSprite(bVal ? _oButStateTrue : _oButStateFalse);
}

} // namespace vexa
