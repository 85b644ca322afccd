#pragma once
#include "Component.h"

namespace vexa {

// Orthographic camera at its node's position, looking along +z.
// Fields: "orthographicSize" (half the visible height in game units), "background" [r,g,b,a].
class Camera : public Component {
public:
    Camera* asCamera() final { return this; }
    void readFields(const JsonValue& fields) override;
    float orthographicSize() const { return m_orthographicSize; }
    void setOrthographicSize(float size) { m_orthographicSize = size; }
    const Color& background() const { return m_background; }

    // Screen pixels (origin bottom left, y up) <-> world; the aspect is the screen's.
    Vec2 screenToWorld(const Vec2& screenPixels) const;
    Vec2 worldToScreen(const Vec2& world) const;

private:
    float m_orthographicSize = 9.6f;
    Color m_background{0, 0, 0, 1};
};

} // namespace vexa
