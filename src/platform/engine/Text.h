#pragma once
#include "Drawable.h"
#include "Resources.h"

#include <string>

namespace vexa {

// Fields: "text", "font" (resource path), "size" (height in game units), "color" [r,g,b,a],
// "align" ("left", "center", "right"), "width" (wrap width in game units, 0 = none), "order".
class Text : public Drawable {
public:
    void readFields(const JsonValue& fields) override;
    // The outline is the Outline component of the same node, when enabled.
    bool draw(const DrawView& view, DrawItem& item) const override;

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    const std::shared_ptr<const Font>& font() const { return m_font; }
    void setFont(std::shared_ptr<const Font> font) { m_font = std::move(font); }
    const Color& color() const { return m_color; }
    void setColor(const Color& color) { m_color = color; }
    float size() const { return m_size; }
    void setSize(float size) { m_size = size; }
    TextAlign align() const { return m_align; }
    float wrapWidth() const { return m_wrapWidth; }

private:
    std::string m_text;
    std::shared_ptr<const Font> m_font;
    Color m_color;
    float m_size = 0.5f;
    TextAlign m_align = TextAlign::Center;
    float m_wrapWidth = 0;
};

// Outline effect of the Text on the same node. Fields: "color" [r,g,b,a], "distance" (game units).
class Outline : public Component {
public:
    void readFields(const JsonValue& fields) override;
    const Color& effectColor() const { return m_color; }
    void setEffectColor(const Color& color) { m_color = color; }
    float distance() const { return m_distance; }

private:
    Color m_color{0, 0, 0, 1};
    float m_distance = 0.03f;
};

} // namespace vexa
