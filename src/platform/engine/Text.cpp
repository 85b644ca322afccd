#include "Text.h"

#include "Engine.h"
#include "JsonFields.h"

#include <algorithm>
#include <cmath>

namespace vexa {

void Text::readFields(const JsonValue& fields)
{
    Engine& e = engine();
    field::readString(fields, "text", m_text, e.log());
    std::string path;
    if (field::readString(fields, "font", path, e.log()))
        m_font = e.resources().font(path);
    field::readFloat(fields, "size", m_size, e.log());
    field::readColor(fields, "color", m_color, e.log());
    std::string align;
    if (field::readString(fields, "align", align, e.log())) {
        if (align == "left")
            m_align = TextAlign::Left;
        else if (align == "center")
            m_align = TextAlign::Center;
        else if (align == "right")
            m_align = TextAlign::Right;
        else
            e.log().line("Bad field \"align\": expected \"left\", \"center\" or \"right\"");
    }
    field::readFloat(fields, "width", m_wrapWidth, e.log());
    field::readInt(fields, "order", m_order, e.log());
}

bool Text::draw(const DrawView& view, DrawItem& item) const
{
    if (m_text.empty() || m_color.a <= 0)
        return false;
    const Vec3 scale = node().worldScale();
    const float pixelHeight = std::abs(m_size * scale.y) * view.unitsToPixels;
    if (pixelHeight < 1)
        return false;
    const Vec2 anchor = view.toScreen(node().worldPosition());
    const float wrap = std::abs(m_wrapWidth * scale.x) * view.unitsToPixels;
    // Unwrapped text is laid out in a box wide enough for any line, placed so that the
    // node's position is its left end, centre or right end.
    const float screenHeight = std::max(view.screenHeight, 1.0f);
    const float boxWidth = wrap > 0 ? wrap : 8 * screenHeight;
    const float boxHeight = pixelHeight * 4 + (wrap > 0 ? screenHeight : 0);
    float left = anchor.x - boxWidth / 2;
    if (wrap <= 0 && m_align == TextAlign::Left)
        left = anchor.x;
    else if (wrap <= 0 && m_align == TextAlign::Right)
        left = anchor.x - boxWidth;
    item.kind = DrawItem::Kind::Text;
    item.rect = {left, anchor.y - boxHeight / 2, boxWidth, boxHeight};
    item.file = m_font ? m_font->file : std::string();
    item.color = m_color;
    item.text = m_text;
    item.pixelSize = pixelHeight;
    item.align = m_align;
    item.centredVertically = true;
    item.wrap = wrap > 0;
    if (const auto* outline = node().getComponent<Outline>(); outline && outline->enabled()) {
        item.outlineColor = outline->effectColor();
        item.outlinePixels = std::abs(outline->distance()) * view.unitsToPixels;
    }
    return true;
}

void Outline::readFields(const JsonValue& fields)
{
    Engine& e = engine();
    field::readColor(fields, "color", m_color, e.log());
    field::readFloat(fields, "distance", m_distance, e.log());
}

} // namespace vexa
