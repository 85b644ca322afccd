#include "Gui.h"

namespace vexa {

void Gui::label(float x, float y, float width, float height, std::string text, int fontPixels, Color color)
{
    m_labels.push_back(GuiLabel{x, y, width, height, std::move(text), fontPixels, color});
}

} // namespace vexa
