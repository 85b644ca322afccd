// One engine frame on the headless backend over scenes of three shapes, each node drawing
// one sprite: flat (every node a root), tree (four children a node, filled breadth first)
// and chain (every node the child of the one before), from 10 to 10,000 nodes. A frame
// that is linear in its nodes shows the same ns/node at every size and shape; a steady
// frame allocates nothing (allocs/frame). NodesOnly is the same flat frame with nodes that
// draw nothing: what the frame costs before any drawing.
#include "AllocationCounter.h"
#include "Camera.h"
#include "HeadlessHarness.h"
#include "SpriteRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace vexa;

enum class Shape { Flat, Tree, Chain };

std::unique_ptr<HeadlessHarness> sceneOf(Shape shape, int count, bool sprites)
{
    auto harness = std::make_unique<HeadlessHarness>();
    Engine& engine = harness->engine();
    engine.log().setSink([](std::string_view) {});
    Node* camera = engine.createNode("Camera");
    camera->setLocalPosition({0, 0, -10});
    camera->addComponent<Camera>();
    auto image = engine.resources().sprite("sprites/progress_bar");
    std::vector<Node*> nodes;
    nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Node* parent = nullptr;
        if (shape == Shape::Tree && i > 0)
            parent = nodes[static_cast<std::size_t>((i - 1) / 4)];
        else if (shape == Shape::Chain && i > 0)
            parent = nodes.back();
        Node* node = engine.createNode("Node", parent);
        nodes.push_back(node);
        // Spread over the screen, orders and depths mixed so the sort has work; a chain's
        // local steps are small and its scales near 1, so that its deepest nodes stay in view.
        if (shape == Shape::Chain && i > 0) {
            node->setLocalPosition({(i % 3 - 1) * 0.001f, (i % 5 - 2) * 0.001f, (i % 5) * 0.0001f});
            node->setLocalScale({i % 2 ? 1.0001f : 0.9999f, 1, 1});
        } else {
            node->setLocalPosition({static_cast<float>(i % 9) - 4, static_cast<float>(i % 17) - 8, (i % 5) * 0.1f});
        }
        node->setOverlay(i % 10 == 0);
        if (sprites) {
            auto* sprite = node->addComponent<SpriteRenderer>();
            sprite->setSprite(image);
            sprite->setOrder(i % 7);
        }
    }
    harness->frames(3);
    return harness;
}

void runFrames(benchmark::State& state, Shape shape, bool sprites)
{
    const auto count = static_cast<int>(state.range(0));
    auto harness = sceneOf(shape, count, sprites);
    const std::uint64_t before = vexa::bench::allocationCount();
    for (auto _ : state)
        harness->frame();
    const auto allocations = static_cast<double>(vexa::bench::allocationCount() - before);
    state.counters["allocs/frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.counters["ns/node"] = benchmark::Counter(static_cast<double>(count),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(harness->renderer().last().items.size());
}

void BM_FrameFlat(benchmark::State& state) { runFrames(state, Shape::Flat, true); }
void BM_FrameTree(benchmark::State& state) { runFrames(state, Shape::Tree, true); }
void BM_FrameChain(benchmark::State& state) { runFrames(state, Shape::Chain, true); }
void BM_FrameNodesOnly(benchmark::State& state) { runFrames(state, Shape::Flat, false); }

BENCHMARK(BM_FrameFlat)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTree)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameChain)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNodesOnly)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

} // namespace
