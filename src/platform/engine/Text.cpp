#include "Text.h"

#include "Engine.h"
#include "JsonFields.h"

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

void Outline::readFields(const JsonValue& fields)
{
    Engine& e = engine();
    field::readColor(fields, "color", m_color, e.log());
    field::readFloat(fields, "distance", m_distance, e.log());
}

} // namespace vexa
