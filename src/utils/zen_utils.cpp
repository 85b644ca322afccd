#include "utils/zen_utils.h"

#include "Hex.h"

#include "Engine.h"
#include "Screen.h"
#include "Text.h"

#include <cmath>
#include <cstdio>

namespace vexa {

namespace {

// Two digits with a minus sign before a negative value: -1 gives "-01".
std::string twoDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, value < 0 ? "-%02d" : "%02d", value < 0 ? -value : value);
    return buffer;
}

} // namespace

const Screen* zen_utils::screen()
{
    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, nullptr, "zen_utils: the screen's density needs the engine");
    return &engine->platform().screen();
}

float zen_utils::reportedDpi()
{
    const Screen* s = screen();
    return s ? s->dpi() : 0.0f;
}

float zen_utils::GetDPI()
{
    const float dpi = reportedDpi();
    return dpi == 0 ? DEFAULT_DPI : dpi;
}

float zen_utils::GetScale()
{
    const float dpi = reportedDpi();
    return dpi == 0 ? 1.0f : dpi / DEFAULT_DPI;
}

int zen_utils::DpToPixel(float dp)
{
    return static_cast<int>(GetScale() * dp + 0.5f);
}

int zen_utils::DpToPixel(int dp)
{
    return DpToPixel(static_cast<float>(dp));
}

Vec2 zen_utils::DpToPixel(const Vec2& dp)
{
    return {static_cast<float>(DpToPixel(dp.x)), static_cast<float>(DpToPixel(dp.y))};
}

Vec3 zen_utils::DpToPixel(const Vec3& dp)
{
    return {static_cast<float>(DpToPixel(dp.x)), static_cast<float>(DpToPixel(dp.y)),
            static_cast<float>(DpToPixel(dp.z))};
}

Rect zen_utils::DpToPixel(const Rect& dp)
{
    return {static_cast<float>(DpToPixel(dp.x)), static_cast<float>(DpToPixel(dp.y)),
            static_cast<float>(DpToPixel(dp.width)), static_cast<float>(DpToPixel(dp.height))};
}

RectOffset zen_utils::DpToPixel(const RectOffset& dp)
{
    return {DpToPixel(dp.left), DpToPixel(dp.right), DpToPixel(dp.top), DpToPixel(dp.bottom)};
}

GuiStyle zen_utils::DpToPixel(const GuiStyle& dp)
{
    GuiStyle px = dp;
    px.border = DpToPixel(dp.border);
    px.padding = DpToPixel(dp.padding);
    px.margin = DpToPixel(dp.margin);
    px.overflow = DpToPixel(dp.overflow);
    px.contentOffset = DpToPixel(dp.contentOffset);
    px.fixedWidth = static_cast<float>(DpToPixel(dp.fixedWidth));
    px.fixedHeight = static_cast<float>(DpToPixel(dp.fixedHeight));
    px.fontSize = DpToPixel(dp.fontSize);
    return px;
}

int zen_utils::PixelToDp(float px)
{
    return static_cast<int>(px / GetScale() - 0.5f);
}

int zen_utils::PixelToDp(int px)
{
    return PixelToDp(static_cast<float>(px));
}

Rect zen_utils::ScreenSizeDpUnit()
{
    if (!isScreenSizeInitialized) {
        const Screen* s = screen();
        const int w = s ? s->width() : 0;
        const int h = s ? s->height() : 0;
        ScreenSize = {0, 0, static_cast<float>(PixelToDp(w)), static_cast<float>(PixelToDp(h))};
        isScreenSizeInitialized = true;
    }
    return ScreenSize;
}

ResolutionType zen_utils::GetResolutionType()
{
    const float scale = GetScale();
    if (scale > 1.5f)
        return ResolutionType::xhdpi;
    if (scale > 1.0f)
        return ResolutionType::hdpi;
    if (scale > 0.75f)
        return ResolutionType::mdpi;
    return ResolutionType::ldpi;
}

float zen_utils::DeviceDiagonalSizeInInches()
{
    const Screen* s = screen();
    if (!s)
        return 0;
    const float dpi = s->dpi();
    const float w = static_cast<float>(s->width()) / dpi;
    const float h = static_cast<float>(s->height()) / dpi;
    return std::sqrt(w * w + h * h);
}

void zen_utils::resetShared()
{
    isScreenSizeInitialized = false;
    ScreenSize = {};
}

Result<void> zen_utils::setTextProps(Text& oText, const std::string& szFont, const std::string& szColor,
                                     const std::string& szStrokeColor)
{
    oText.setFont(oText.engine().resources().font(szFont));

    auto color = HexToColor(szColor);
    if (!color)
        return Error{color.error()};
    oText.setColor(*color);

    if (auto* outline = oText.node().getComponent<Outline>()) {
        auto stroke = HexToColor(szStrokeColor);
        if (!stroke)
            return Error{stroke.error()};
        outline->setEffectColor(*stroke);
    }
    return success();
}

Result<Color> zen_utils::HexToColor(std::string_view hex)
{
    if (hex.size() < 6)
        return Error{"colour string shorter than six digits: \"" + std::string(hex) + "\""};
    int bytes[3];
    for (int channel = 0; channel < 3; ++channel) {
        const int high = hexDigitValue(hex[channel * 2]);
        const int low = hexDigitValue(hex[channel * 2 + 1]);
        if (high < 0 || low < 0)
            return Error{"not a hexadecimal colour: \"" + std::string(hex) + "\""};
        bytes[channel] = high * 16 + low;
    }
    return Color{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, 1.0f};
}

Result<std::string> zen_utils::formatTime(float iMillisec)
{
    if (!std::isfinite(iMillisec))
        return Error{"not a duration: " + std::to_string(iMillisec)};
    // Halves away from zero. The remainders are taken with fmod, which is exact,
    // so no value is ever converted to an integer type it may not fit.
    const double whole = std::round(static_cast<double>(iMillisec));
    const int minutes = static_cast<int>(std::trunc(std::fmod(whole, 3600000.0) / 60000.0));
    const int seconds = static_cast<int>(std::trunc(std::fmod(whole, 60000.0) / 1000.0));
    return twoDigits(minutes) + ":" + twoDigits(seconds);
}

Random* zen_utils::sharedRandom()
{
    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, nullptr, "zen_utils: shuffling needs the engine's random generator");
    return &engine->random();
}

void zen_utils::reportTooLong()
{
    VEXA_ERROR("zen_utils::shuffleList: the list is longer than the generator's integer range");
}

} // namespace vexa
