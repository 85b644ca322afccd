#include "DeviceScreen.h"

#include <charconv>
#include <cmath>

namespace vexa {

namespace {

bool toInt(const std::string& text, int& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool toDpi(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= kMinDpi && out <= kMaxDpi;
}

} // namespace

std::string screenSizeLimits()
{
    return "sides up to " + std::to_string(kMaxScreenSide) + " pixels, " + std::to_string(kMaxScreenPixels) +
           " pixels in all";
}

bool parseScreenSize(const std::string& text, int& width, int& height)
{
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    int w = 0, h = 0;
    if (!toInt(text.substr(0, x), w) || !toInt(text.substr(x + 1), h) || w <= 0 || h <= 0 || w > kMaxScreenSide ||
        h > kMaxScreenSide || static_cast<long long>(w) * h > kMaxScreenPixels)
        return false;
    width = w;
    height = h;
    return true;
}

bool parseDevice(const std::string& text, int& width, int& height, float& dpi)
{
    const auto at = text.find('@');
    int w = 0, h = 0;
    if (!parseScreenSize(text.substr(0, at), w, h))
        return false;
    if (at != std::string::npos) {
        double value = 0;
        if (!toDpi(text.substr(at + 1), value))
            return false;
        dpi = static_cast<float>(value);
    }
    width = w;
    height = h;
    return true;
}

} // namespace vexa
