#include "DrawList.h"

#include <tuple>

namespace vexa {

bool Depth::inFrontOf(const Depth& other) const
{
    // Smaller z is nearer: compared negated, so that "greater" is "in front" throughout.
    return std::tuple(layer, gui, order, -z, sequence) >
           std::tuple(other.layer, other.gui, other.order, -other.z, other.sequence);
}

} // namespace vexa
