#include "DeviceScreen.h"

#include "WholeNumber.h"

#include <cmath>

namespace vexa {

namespace {

bool toDpi(const std::string& text, double& out)
{
    return parseWholeNumber(text, out) && std::isfinite(out) && out >= kMinDpi && out <= kMaxDpi;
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
    if (!parseWholeNumber(text.substr(0, x), w) || !parseWholeNumber(text.substr(x + 1), h) || w <= 0 || h <= 0 || w > kMaxScreenSide ||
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
