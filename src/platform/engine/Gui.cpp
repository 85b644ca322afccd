#include "Gui.h"

namespace vexa {

void Gui::label(float x, float y, float width, float height, std::string text, int fontPixels, Color color,
               bool overflow)
{
    m_labels.push_back(GuiLabel{x, y, width, height, std::move(text), fontPixels, color, overflow});
}

void Gui::layoutLabel(std::string text)
{
    label(kLayoutMargin, m_layoutY, kLayoutWidth, kLayoutLineHeight, std::move(text));
    m_layoutY += kLayoutLineHeight;
}

} // namespace vexa
