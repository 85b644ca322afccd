#pragma once
// Counts the program's heap allocations (every operator new), for benchmarks that report
// allocations per iteration. Linked into every benchmark; the count costs one relaxed add.
#include <cstdint>

namespace vexa::bench {

std::uint64_t allocationCount();

} // namespace vexa::bench
