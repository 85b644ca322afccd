// Parsing a page message and reading its members, as the bridge does for every message.
#include "JsonValue.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

namespace {

// A typical message: about 60 bytes, three members read.
const std::string kMessage = R"({"action":"get_save_data","key":"slot1","callback":"onData"})";

void BM_ParseAndReadThreeMembers(benchmark::State& state)
{
    size_t total = 0;
    for (auto _ : state) {
        auto parsed = vexa::JsonValue::parse(kMessage);
        auto action = parsed->get("action");
        auto key = parsed->get("key");
        auto callback = parsed->get("callback");
        total += action->text().size() + key->text().size() + callback->text().size();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMessage.size()));
}
BENCHMARK(BM_ParseAndReadThreeMembers);

void BM_ParseOnly(benchmark::State& state)
{
    for (auto _ : state) {
        auto parsed = vexa::JsonValue::parse(kMessage);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_ParseOnly);

// For scale: simdjson's on-demand reading the same members raw, without validating the rest
// of the text or keeping a copy that outlives the call.
void BM_SimdjsonOnDemandReference(benchmark::State& state)
{
    simdjson::ondemand::parser parser;
    const simdjson::padded_string padded(kMessage);
    size_t total = 0;
    for (auto _ : state) {
        auto doc = parser.iterate(padded);
        std::string_view action = doc["action"].raw_json_token().value_unsafe();
        std::string_view key = doc["key"].raw_json_token().value_unsafe();
        std::string_view callback = doc["callback"].raw_json_token().value_unsafe();
        total += action.size() + key.size() + callback.size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SimdjsonOnDemandReference);

} // namespace
