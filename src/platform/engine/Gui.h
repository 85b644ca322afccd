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

// Whole pixels kept on each side of a GUI box.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const RectOffset&) const = default;
};

// How a GUI box is drawn; sizes in pixels.
struct GuiStyle {
    RectOffset border, padding, margin, overflow;
    Vec2 contentOffset;
    float fixedWidth = 0, fixedHeight = 0; // 0: sized by the content
    int fontSize = 0;                      // 0: the default font size
    bool operator==(const GuiStyle&) const = default;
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
