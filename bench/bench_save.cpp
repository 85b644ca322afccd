// Saved games on the SQLite preferences store: a 1 KB record written and read back.
#include "HeadlessHarness.h"
#include "webhost/gameStateManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace vexa;

// A page's data text of 1 KB: JSON with quotes, brackets and commas.
std::string kiloByteOfData()
{
    std::string data = R"({"player":"a \"quoted\" name","levels":[)";
    for (int i = 0; data.size() < 1000; ++i)
        data += std::to_string(i % 97) + ",";
    data += R"(0],"done":true})";
    data.resize(1021);
    data += "\"}";
    return data;
}

class Store {
public:
    Store()
    {
        harness = std::make_unique<HeadlessHarness>();
        harness->engine().log().setSink([](std::string_view) {});
        harness->platform().setLocalDateTime("6/11/2024 7:05:09 PM");
    }
    std::unique_ptr<HeadlessHarness> harness;
};

Store& store()
{
    static Store instance;
    return instance;
}

const std::string kData = kiloByteOfData();

void BM_SaveGame1KB(benchmark::State& state)
{
    store();
    for (auto _ : state)
        gameStateManager::saveGame("slot1", kData);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kData.size()));
}
BENCHMARK(BM_SaveGame1KB);

void BM_LoadGame1KB(benchmark::State& state)
{
    store();
    gameStateManager::saveGame("slot1", kData);
    for (auto _ : state) {
        std::optional<std::string> data = gameStateManager::loadGame("slot1");
        benchmark::DoNotOptimize(data);
    }
    if (gameStateManager::loadGame("slot1") != kData)
        state.SkipWithError("the loaded text differs from the saved one");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kData.size()));
}
BENCHMARK(BM_LoadGame1KB);

void BM_SaveThenLoad1KB(benchmark::State& state)
{
    store();
    for (auto _ : state) {
        gameStateManager::saveGame("slot2", kData);
        std::optional<std::string> data = gameStateManager::loadGame("slot2");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_SaveThenLoad1KB);

} // namespace
