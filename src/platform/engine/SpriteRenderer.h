#pragma once
#include "Drawable.h"
#include "Resources.h"

namespace vexa {

// Fields: "sprite" (resource path), "color" [r,g,b,a], "material" (resource path), "order" (draw order).
class SpriteRenderer : public Drawable {
public:
    void readFields(const JsonValue& fields) override;
    bool draw(const DrawView& view, DrawItem& item) const override;

    const std::shared_ptr<const Sprite>& sprite() const { return m_sprite; }
    void setSprite(std::shared_ptr<const Sprite> sprite) { m_sprite = std::move(sprite); }
    const Color& color() const { return m_color; }
    void setColor(const Color& color) { m_color = color; }
    // null: the default material.
    const std::shared_ptr<const Material>& material() const { return m_material; }
    void setMaterial(std::shared_ptr<const Material> material) { m_material = std::move(material); }

    // World-space size of the sprite's bounds: its size in units times the world scale.
    Vec2 worldSize() const;

private:
    std::shared_ptr<const Sprite> m_sprite;
    std::shared_ptr<const Material> m_material;
    Color m_color;
};

} // namespace vexa
