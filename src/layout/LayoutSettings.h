#pragma once

namespace vexa {

// The build settings the layout works with; settings (app) names these same values.
struct LayoutSettings {
    // The portrait design canvas in game units; landscape swaps them.
    static constexpr float CANVAS_WIDTH = 10.8f;
    static constexpr float CANVAS_HEIGHT = 19.2f;
    static constexpr float MODE_BAR_HEIGHT = 2.0f;
    // Above this device screen ratio the banner is disabled and the web view keeps no bottom margin.
    static constexpr float EXTRA_WIDE_SCREEN_RATIO = 1.8f;
};

} // namespace vexa
