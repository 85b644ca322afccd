#pragma once
// A component that puts one item in each frame's draw list (a sprite, a text), and the
// view it is drawn through.
#include "Component.h"
#include "DrawList.h"

namespace vexa {

class Camera;

// The main camera's view of one frame: game units -> screen pixels, origin top left.
struct DrawView {
    const Camera& camera;
    float screenHeight = 0;
    float unitsToPixels = 0;
    DrawView(const Camera& camera, float screenHeight);
    Vec2 toScreen(const Vec3& world) const;
};

class Drawable : public Component {
public:
    const Drawable* asDrawable() const final { return this; }
    // Between drawables of one layer: the higher is drawn in front (Depth).
    int order() const { return m_order; }
    void setOrder(int order) { m_order = order; }
    // Fills the item's picture and rectangle (not its depth or node); false when there is
    // nothing to see (no image, transparent, too small).
    virtual bool draw(const DrawView& view, DrawItem& item) const = 0;

protected:
    int m_order = 0;
};

} // namespace vexa
