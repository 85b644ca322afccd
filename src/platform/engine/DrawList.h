#pragma once
// What one frame shows, built by the engine and painted by the backend: every item in
// screen pixels (origin top left, y down), back to front. Nothing here knows a backend.
#include "Math.h"
#include "Node.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

// The scene layer lies under the web view, the overlay layer above it.
enum class Layer { Scene, Overlay };

enum class TextAlign { Left, Center, Right };

// A depth as two numbers: the greater key is nearer the viewer. Sorting by it costs no
// more than comparing two integers.
struct DepthKey {
    std::uint64_t high = 0; // layer, GUI, draw order
    std::uint64_t low = 0;  // z, scene order
    auto operator<=>(const DepthKey&) const = default;
};

// The one "in front" rule of drawing and of hit testing. Nearer the viewer: the overlay
// layer before the scene layer; in a layer, GUI labels before sprites and texts; then
// the higher draw order; then the smaller world z (nearer the camera); then the later in
// scene order.
struct Depth {
    Layer layer = Layer::Scene;
    bool gui = false;
    int order = 0;
    float z = 0;
    std::size_t sequence = 0; // position in scene order (the first 2^32 told apart)
    DepthKey key() const;
    bool inFrontOf(const Depth& other) const { return key() > other.key(); }
    bool operator==(const Depth&) const = default;
};

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(const Vec2& point) const
    {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    bool operator==(const ScreenRect&) const = default;
};

struct DrawItem {
    enum class Kind { Sprite, Text, Label } kind = Kind::Sprite;
    Depth depth;
    NodeId node = 0;  // the node that drew it
    ScreenRect rect;  // Sprite: where the image goes; Text and Label: the box the text is laid out in
    std::string file; // Sprite: the image; Text: the font ("" = the backend's default)
    Color color;      // Sprite: the tint, alpha the opacity; Text and Label: the text's colour
    bool flipX = false, flipY = false; // Sprite: mirrored by a negative scale
    bool grey = false;                 // Sprite: the disabled look (its luminance only)
    std::string text;
    float pixelSize = 0;               // Text and Label: the font's height in pixels
    TextAlign align = TextAlign::Left; // Text and Label: horizontal, in the box
    bool centredVertically = false;    // Text: in the middle of the box; Label: at its top
    bool wrap = false;                 // lines broken at the box's width
    bool overflow = false;             // Label: drawn on past the box, not cut at it
    Color outlineColor{0, 0, 0, 0};    // Text: alpha 0, no outline
    float outlinePixels = 0;
    // Back to a default item, keeping the strings' storage, so that a steady frame
    // refills its items without allocating.
    void reset();
    bool operator==(const DrawItem&) const = default;
};

struct DrawList {
    Color background{0, 0, 0, 1}; // the main camera's; black without one
    std::vector<DrawItem> items;  // back to front: the scene layer's, then the overlay layer's
    // Where the overlay layer takes taps besides what it draws: its nodes' colliders.
    std::vector<ScreenRect> overlayTapAreas;
    bool operator==(const DrawList&) const = default;
};

} // namespace vexa
