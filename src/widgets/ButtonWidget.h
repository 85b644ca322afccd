#pragma once
// What the sprite button, the text button and the toggle share: one callback
// per event id with one ParamList handed to each, and the pointer handling
// that turns the engine's pointer calls into press, release and leave steps.
// Each widget gives its own steps and its own feedback.
#include "Component.h"
#include "utils/ParamList.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace vexa {

class BoxCollider2D;
class SpriteRenderer;
struct Sprite;

class ButtonWidget : public Component {
public:
    // Absent when neither the scene nor a listener gave a non-empty list.
    using ActionWithParam = std::function<void(const std::optional<ParamList>& aParam)>;

    // Slot iEvent (0 to 5) takes cbCompleted; a non-empty aParam becomes the list of every event.
    void addEventListener(int iEvent, ActionWithParam cbCompleted, const ParamList& aParam);

    // Scene field: "params", an array of strings, numbers and truth values.
    void readFields(const JsonValue& fields) override;

    std::optional<ParamList> _aParam;

protected:
    // Each frame the pointer is over the collision area: press first, then release, as they happened.
    void onPointerOver() override;
    void onPointerExit() override;

    virtual void _onPress() = 0;
    virtual void _onRelease() = 0;
    virtual void _onLeave() = 0;

    void raise(int iEvent) const;
    SpriteRenderer* renderer() const;
    void showSprite(const std::shared_ptr<const Sprite>& sprite) const;
    // Touchable or not: a disabled collision area gets no pointer calls.
    void setTouchable(bool bVal) const;
    bool touchable() const;
    // Both state sprites become separate instances of the image at szPath; the first is shown.
    void loadStateSprites(const std::string& szPath, std::shared_ptr<const Sprite>& first,
                          std::shared_ptr<const Sprite>& second) const;
    // The enabled look on the default sprite shader, or the disabled "shaders/saturation".
    void applyEnabledLook(bool bVal) const;
    std::shared_ptr<const Sprite> spriteField(const JsonValue& fields, std::string_view name) const;
    static void playPressSound();

private:
    std::array<ActionWithParam, 6> _aCbCompleted;
};

} // namespace vexa
