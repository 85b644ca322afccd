#pragma once
// The loosely typed values handed to a callback with an event: strings,
// numbers, truth values, object references. Callers with nothing to pass pass
// an empty list.
#include <any>
#include <vector>

namespace vexa {

using ParamList = std::vector<std::any>;

} // namespace vexa
