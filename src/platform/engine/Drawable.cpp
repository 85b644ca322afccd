#include "Drawable.h"

#include "Camera.h"

#include <algorithm>

namespace vexa {

DrawView::DrawView(const Camera& camera, float screenHeight)
    : camera(camera), screenHeight(screenHeight),
      unitsToPixels(screenHeight / (2 * std::max(0.0001f, camera.orthographicSize())))
{
}

Vec2 DrawView::toScreen(const Vec3& world) const
{
    const Vec2 screen = camera.worldToScreen({world.x, world.y});
    return {screen.x, screenHeight - screen.y};
}

} // namespace vexa
