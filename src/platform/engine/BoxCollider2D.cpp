#include "BoxCollider2D.h"

#include "Engine.h"
#include "JsonFields.h"

#include <cmath>

namespace vexa {

void BoxCollider2D::readFields(const JsonValue& fields)
{
    Engine& e = engine();
    field::readVec2(fields, "size", m_size, e.log());
    field::readVec2(fields, "offset", m_offset, e.log());
}

BoxCollider2D::Bounds BoxCollider2D::worldBounds() const
{
    Vec3 origin = node().worldPosition();
    Vec3 scale = node().worldScale();
    // A mirrored node (negative scale) covers the same area.
    float centreX = origin.x + m_offset.x * scale.x;
    float centreY = origin.y + m_offset.y * scale.y;
    float halfWidth = std::fabs(m_size.x * scale.x) * 0.5f;
    float halfHeight = std::fabs(m_size.y * scale.y) * 0.5f;
    return {{centreX - halfWidth, centreY - halfHeight}, {centreX + halfWidth, centreY + halfHeight}};
}

bool BoxCollider2D::containsWorldPoint(const Vec2& point) const
{
    if (!enabled() || !node().activeInHierarchy() || node().isDestroyPending())
        return false;
    const Bounds box = worldBounds();
    return point.x >= box.min.x && point.x <= box.max.x && point.y >= box.min.y && point.y <= box.max.y;
}

} // namespace vexa
