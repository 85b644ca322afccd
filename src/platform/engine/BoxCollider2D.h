#pragma once
#include "Component.h"

namespace vexa {

// An axis-aligned box around the node, scaled with it. Fields: "size" [w,h], "offset" [x,y].
// When colliders overlap, the frontmost wins, by the rule that orders drawing (Depth in
// DrawList.h): a collider stands where the frontmost drawable of its node is drawn.
class BoxCollider2D : public Component {
public:
    BoxCollider2D* asCollider() final { return this; }
    void readFields(const JsonValue& fields) override;
    const Vec2& size() const { return m_size; }
    void setSize(const Vec2& size) { m_size = size; }
    const Vec2& offset() const { return m_offset; }
    void setOffset(const Vec2& offset) { m_offset = offset; }
    struct Bounds {
        Vec2 min, max;
    };
    // The box in world units.
    Bounds worldBounds() const;
    bool containsWorldPoint(const Vec2& point) const;

private:
    Vec2 m_size{1, 1};
    Vec2 m_offset{0, 0};
};

} // namespace vexa
