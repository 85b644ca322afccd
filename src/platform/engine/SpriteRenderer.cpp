#include "SpriteRenderer.h"

#include "Engine.h"
#include "JsonFields.h"

#include <cmath>

namespace vexa {

namespace {

bool isGreyMaterial(const std::shared_ptr<const Material>& material)
{
    if (!material || material->shader != "saturation")
        return false;
    // A saturation of 1 or more is the plain colour; the shell's disabled look names none.
    auto found = material->parameters.find("saturation");
    return found == material->parameters.end() || found->second < 1;
}

} // namespace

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

bool SpriteRenderer::draw(const DrawView& view, DrawItem& item) const
{
    if (!m_sprite || m_color.a <= 0)
        return false;
    const Vec2 size = worldSize();
    const float width = std::abs(size.x) * view.unitsToPixels;
    const float height = std::abs(size.y) * view.unitsToPixels;
    if (width < 0.01f || height < 0.01f)
        return false;
    const Vec2 centre = view.toScreen(node().worldPosition());
    item.kind = DrawItem::Kind::Sprite;
    item.rect = {centre.x - width / 2, centre.y - height / 2, width, height};
    item.file = m_sprite->file;
    item.color = m_color;
    item.flipX = size.x < 0;
    item.flipY = size.y < 0;
    item.grey = isGreyMaterial(m_material);
    return true;
}

} // namespace vexa
