#pragma once
// The screen a game is shown on, as --device, a script's resize and a game's manifest
// write it: "1080x1920@420", pixels and DPI.
#include <string>

namespace vexa {

// The largest screen a --device or a resize may give. A side of at most 16384 pixels, the
// largest texture side of common GPUs and of Mesa's software GL, so that a window of it can
// also be drawn with the GPU; at most 2^25 pixels in all (an 8K screen fits), so that one
// RGBA picture of it is 128 MiB: the window, the web engine and a screenshot each hold one,
// and the scene is painted over all of it every frame. Far larger screens made the web
// engine crash or grow by gigabytes without drawing anything.
constexpr int kMaxScreenSide = 16384;
constexpr long long kMaxScreenPixels = 1LL << 25;
// One CSS pixel is dpi/160 device pixels, and the web engine zooms a page from 0.25 to 5.
constexpr double kMinDpi = 40;
constexpr double kMaxDpi = 800;
// "sides up to 16384 pixels, 33554432 pixels in all", for messages and help.
std::string screenSizeLimits();

struct DeviceScreen {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
};

// "1080x1920" -> width, height within the limits above; false when malformed or beyond them.
bool parseScreenSize(const std::string& text, int& width, int& height);
// "1080x1920@420" -> width, height, dpi; "1080x1920" keeps dpi as given. false when malformed
// or beyond the limits above.
bool parseDevice(const std::string& text, int& width, int& height, float& dpi);

} // namespace vexa
