#pragma once
// A sprite button: shrinks while pressed, plays the button sound, reports
// press, release and leave, and can run attention pulses on its scale.
// Its node carries a SpriteRenderer and an enabled BoxCollider2D.
#include "Clock.h"
#include "Resources.h"
#include "widgets/ButtonWidget.h"

namespace vexa {

class CGfxButton : public ButtonWidget {
public:
    using ActionWithParam = ButtonWidget::ActionWithParam;

    // Scene fields: "state0", "state1" (sprite paths), "params".
    void readFields(const JsonValue& fields) override;

    void enableScale(bool bVal) { _bScale = bVal; }
    // The scale the button rests at, and returns to after a press or a pulse.
    void setRestScale(const Vec3& scale);
    // Look and touchability: the plain material, or the disabled "shaders/saturation".
    void enable(bool bVal);
    void changeSprite(const std::string& szPath);
    // The sprite of the state; pressing ignores the state.
    void changeState(bool bVal);

    // A breathing loop, restarted by its own end until the node goes (stopPulse does not stop it).
    void pulseAnimation();
    // A pulse each time more than 3000 ms of frame time have gathered; stopPulse keeps the count.
    void setPulse() { _bAnimPulse = true; }
    void stopPulse() { _bAnimPulse = false; }

    bool _bScale = true;
    bool _bState = true;
    std::shared_ptr<const Sprite> _oButState0;
    std::shared_ptr<const Sprite> _oButState1;

protected:
    void onCreate() override;
    void onUpdate() override;
    // Its pulse counts frame time: every frame while it pulses.
    double nextFrameDue() const override { return _bAnimPulse ? 0 : Clock::kNever; }
    void _onPress() override;
    void _onRelease() override;
    void _onLeave() override;

private:
    void _pulse();

    Vec3 _iScale{1, 1, 1};
    bool _bAnimPulse = false;
    float _iTimeElaps = 0;
};

} // namespace vexa
