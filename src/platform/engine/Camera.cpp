#include "Camera.h"

#include "Engine.h"
#include "JsonFields.h"

namespace vexa {

namespace {

struct View {
    float left, bottom, width, height; // world units
    float screenWidth, screenHeight;   // pixels
};

View viewOf(const Camera& camera)
{
    Screen& screen = camera.engine().platform().screen();
    // A screen not measured yet (0 pixels) would divide by zero; treat it as square.
    float sw = screen.width() > 0 ? static_cast<float>(screen.width()) : 1.0f;
    float sh = screen.height() > 0 ? static_cast<float>(screen.height()) : 1.0f;
    float height = 2 * camera.orthographicSize();
    float width = height * sw / sh;
    Vec3 centre = camera.node().worldPosition();
    return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height, sw, sh};
}

} // namespace

void Camera::readFields(const JsonValue& fields)
{
    Engine& e = engine();
    field::readFloat(fields, "orthographicSize", m_orthographicSize, e.log());
    field::readColor(fields, "background", m_background, e.log());
}

Vec2 Camera::screenToWorld(const Vec2& screenPixels) const
{
    View v = viewOf(*this);
    return {v.left + screenPixels.x / v.screenWidth * v.width, v.bottom + screenPixels.y / v.screenHeight * v.height};
}

Vec2 Camera::worldToScreen(const Vec2& world) const
{
    View v = viewOf(*this);
    if (v.width == 0 || v.height == 0)
        return {0, 0};
    return {(world.x - v.left) / v.width * v.screenWidth, (world.y - v.bottom) / v.height * v.screenHeight};
}

} // namespace vexa
