#pragma once
// The immediate-mode GUI pass: components add labels each frame; the renderer draws them.
#include "Math.h"

#include <string>
#include <vector>

namespace vexa {

struct GuiLabel {
    float x = 0, y = 0, width = 0, height = 0; // screen pixels, origin top left
    std::string text;
    int fontPixels = 16;
    Color color;
};

class Gui {
public:
    void label(float x, float y, float width, float height, std::string text, int fontPixels = 16,
               Color color = {});
    const std::vector<GuiLabel>& labels() const { return m_labels; }
    void clear() { m_labels.clear(); }

private:
    std::vector<GuiLabel> m_labels;
};

} // namespace vexa
