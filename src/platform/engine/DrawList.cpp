#include "DrawList.h"

#include <bit>
#include <utility>

namespace vexa {

namespace {

// The float's order as an unsigned integer's: negatives flipped whole, positives above them.
std::uint32_t orderedBits(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value + 0.0f); // -0 counts as 0
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

} // namespace

DepthKey Depth::key() const
{
    // Smaller z is nearer: its negation grows toward the viewer, like everything else here.
    const std::uint64_t orderBits = static_cast<std::uint32_t>(order) ^ 0x80000000u;
    return {(std::uint64_t{layer == Layer::Overlay} << 33) | (std::uint64_t{gui} << 32) | orderBits,
            (std::uint64_t{orderedBits(-z)} << 32) | static_cast<std::uint32_t>(sequence)};
}

void DrawItem::reset()
{
    std::string keptFile = std::move(file);
    std::string keptText = std::move(text);
    *this = DrawItem{};
    file = std::move(keptFile);
    file.clear();
    text = std::move(keptText);
    text.clear();
}

} // namespace vexa
