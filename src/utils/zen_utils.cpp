#include "utils/zen_utils.h"

#include "Hex.h"

#include "Engine.h"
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
