// Dropping n subscriptions of one event, oldest first (the order a vector of tokens
// is destroyed in, as a manager's are at quit) and newest first: the time per
// subscription must not grow with n.
#include "Event.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace vexa;

enum class Order { OldestFirst, NewestFirst };

void dropSubscriptions(benchmark::State& state, Order order)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Event<int> event;
        std::vector<Subscription> tokens;
        tokens.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            tokens.push_back(event.subscribe([](int) {}));
        state.ResumeTiming();
        if (order == Order::OldestFirst)
            for (auto& token : tokens)
                token.disconnect();
        else
            for (auto it = tokens.rbegin(); it != tokens.rend(); ++it)
                it->disconnect();
        benchmark::DoNotOptimize(event.size());
        state.PauseTiming();
        tokens.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_DropSubscriptions_OldestFirst(benchmark::State& state) { dropSubscriptions(state, Order::OldestFirst); }
void BM_DropSubscriptions_NewestFirst(benchmark::State& state) { dropSubscriptions(state, Order::NewestFirst); }

BENCHMARK(BM_DropSubscriptions_OldestFirst)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropSubscriptions_NewestFirst)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
