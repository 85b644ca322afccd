// One engine frame on the headless backend with N sprites, against the same frame with N
// nodes that draw nothing (the baseline, same run): what building, ordering and
// recording the draw list costs a frame.
#include "Camera.h"
#include "HeadlessHarness.h"
#include "SpriteRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vexa;

std::unique_ptr<HeadlessHarness> sceneOf(int nodes, bool sprites)
{
    auto harness = std::make_unique<HeadlessHarness>();
    Engine& engine = harness->engine();
    engine.log().setSink([](std::string_view) {});
    Node* camera = engine.createNode("Camera");
    camera->setLocalPosition({0, 0, -10});
    camera->addComponent<Camera>();
    auto image = engine.resources().sprite("sprites/progress_bar");
    for (int i = 0; i < nodes; ++i) {
        Node* node = engine.createNode("Node");
        // Spread over the screen, orders and depths mixed so the sort has work.
        node->setLocalPosition({static_cast<float>(i % 9) - 4, static_cast<float>(i % 17) - 8, (i % 5) * 0.1f});
        node->setOverlay(i % 10 == 0);
        if (sprites) {
            auto* sprite = node->addComponent<SpriteRenderer>();
            sprite->setSprite(image);
            sprite->setOrder(i % 7);
        }
    }
    harness->frame();
    return harness;
}

void BM_FrameNodesOnly(benchmark::State& state)
{
    auto harness = sceneOf(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        harness->frame();
}
BENCHMARK(BM_FrameNodesOnly)->Arg(50)->Arg(500);

void BM_FrameDrawingSprites(benchmark::State& state)
{
    auto harness = sceneOf(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        harness->frame();
    benchmark::DoNotOptimize(harness->renderer().last().items.size());
}
BENCHMARK(BM_FrameDrawingSprites)->Arg(50)->Arg(500);

} // namespace
