#include "SpriteRenderer.h"

#include "Engine.h"
#include "JsonFields.h"

namespace vexa {

void SpriteRenderer::readFields(const JsonValue& fields)
{
    Engine& e = engine();
    std::string path;
    if (field::readString(fields, "sprite", path, e.log()))
        m_sprite = e.resources().sprite(path);
    if (field::readString(fields, "material", path, e.log()))
        m_material = e.resources().material(path);
    field::readColor(fields, "color", m_color, e.log());
    field::readInt(fields, "order", m_order, e.log());
}

Vec2 SpriteRenderer::worldSize() const
{
    if (!m_sprite)
        return {0, 0};
    Vec2 units = m_sprite->sizeInUnits();
    Vec3 scale = node().worldScale();
    return {units.x * scale.x, units.y * scale.y};
}

} // namespace vexa
