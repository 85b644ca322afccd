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
    bool overflow = false; // the text goes on past the box instead of being cut at it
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
    static constexpr int kDefaultFontPixels = 16;

    void label(float x, float y, float width, float height, std::string text, int fontPixels = kDefaultFontPixels,
               Color color = {}, bool overflow = false);
    // The automatic layout: labels in the default style, one under the other from the
    // top-left corner; every pass starts again at the top.
    void layoutLabel(std::string text);
    static constexpr float kLayoutMargin = 4;
    static constexpr float kLayoutLineHeight = 22;
    static constexpr float kLayoutWidth = 320;
    const std::vector<GuiLabel>& labels() const { return m_labels; }
    void clear()
    {
        m_labels.clear();
        m_layoutY = kLayoutMargin;
    }

private:
    std::vector<GuiLabel> m_labels;
    float m_layoutY = kLayoutMargin;
};

} // namespace vexa
