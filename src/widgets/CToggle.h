#pragma once
// A two-state switch whose sprite follows its state; a full tap flips it
// before its release listener hears of it. It always shrinks while pressed.
#include "Resources.h"
#include "widgets/ButtonWidget.h"

namespace vexa {

class CToggle : public ButtonWidget {
public:
    using ActionWithParam = ButtonWidget::ActionWithParam;

    // Scene fields: "stateTrue", "stateFalse" (sprite paths), "params".
    void readFields(const JsonValue& fields) override;

    // Look and touchability: the plain material, or the disabled "shaders/saturation".
    void enable(bool bVal);
    void changeSprite(const std::string& szPath);
    void changeState(bool bVal);

    bool _bScale = true;
    bool _bState = true;
    std::shared_ptr<const Sprite> _oButStateTrue;
    std::shared_ptr<const Sprite> _oButStateFalse;

protected:
    void onCreate() override;
    void _onPress() override;
    void _onRelease() override;
    void _onLeave() override;
};

} // namespace vexa
