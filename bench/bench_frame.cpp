// One steady frame of the installed shell on the headless backend: every
// manager of the scene, seven sprite buttons over the page with the pointer
// resting on one, no turn (the layout is not re-run). Measured twice in one
// run: as it is, and with the shell's own components switched off, so the
// same frame without them is the engine's share; the difference is the
// shell's own work. Heap allocations are counted per frame for both.
#include "AllocationCounter.h"
#include "AudioSource.h"
#include "BoxCollider2D.h"
#include "Camera.h"
#include "ShellFixture.h"
#include "SpriteRenderer.h"
#include "Text.h"
#include "widgets/CGfxButton.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace vexa;

// Every component that is not one of the engine's own types (those ComponentRegistry
// registers itself) is the shell's.
bool isShellComponent(Component& c)
{
    return !(dynamic_cast<SpriteRenderer*>(&c) || dynamic_cast<Text*>(&c) || dynamic_cast<Outline*>(&c) ||
             dynamic_cast<BoxCollider2D*>(&c) || dynamic_cast<Camera*>(&c) || dynamic_cast<AudioSource*>(&c));
}

class RunningShell {
public:
    RunningShell()
    {
        if (auto installed = fixture.bootAndInstall(); !installed) {
            std::fprintf(stderr, "bench_frame: %s\n", installed.error().c_str());
            std::abort();
        }
        HeadlessWebView* view = fixture.webView();
        const std::string origin = fixture.pageOrigin();
        view->postMessage(R"({"action":"game_init","params":{"orientation":"portrait","gamename":"bench"}})", origin);
        view->postMessage(R"({"action":"game_ready"})", origin);
        fixture.engine().log().setSink([](std::string_view) {});

        Engine& engine = fixture.engine();
        // Halfway down the page, clear of the overlay's own buttons at its edges.
        constexpr float kRowY = 0;
        Node* row = engine.createNode("Buttons");
        row->setOverlay(true);
        for (int i = 0; i < 7; ++i) {
            Node* node = engine.createNode("but_" + std::to_string(i), row);
            node->setLocalPosition({-4.5f + 1.5f * static_cast<float>(i), kRowY, 0});
            node->addComponent<SpriteRenderer>()->setSprite(engine.resources().sprite("sprites/progress_frame"));
            node->addComponent<BoxCollider2D>()->setSize({1.2f, 1.2f});
            node->addComponent<CGfxButton>()->addEventListener(1, [](const std::optional<ParamList>&) {}, {});
        }
        // Resting over the first button: its pointer-over runs every frame.
        const Camera* camera = engine.mainCamera();
        const Vec2 over = camera->worldToScreen({-4.5f, kRowY});
        fixture.platform().movePointer(over);
        const BoxCollider2D* hit = engine.hitTest(over);
        if (!hit || hit->node().name() != "but_0") {
            std::fprintf(stderr, "bench_frame: the pointer is not over the first button (%s)\n", hit ? hit->node().name().c_str() : "nothing");
            std::abort();
        }
        fixture.harness->frames(120);
    }

    void setShellComponentsEnabled(bool enabled)
    {
        auto walk = [enabled](auto& self, Node& node) -> void {
            for (auto& component : node.components())
                if (isShellComponent(*component))
                    component->setEnabled(enabled);
            for (auto& child : node.children())
                self(self, *child);
        };
        for (auto& root : fixture.engine().roots())
            walk(walk, *root);
    }

    test::ShellFixture fixture;
};

RunningShell& shell()
{
    static RunningShell instance;
    return instance;
}

void runFrames(benchmark::State& state, bool shellOn)
{
    RunningShell& s = shell();
    s.setShellComponentsEnabled(shellOn);
    s.fixture.harness->frames(10);
    const std::uint64_t before = vexa::bench::allocationCount();
    for (auto _ : state)
        s.fixture.harness->frame();
    const double allocations = static_cast<double>(vexa::bench::allocationCount() - before);
    state.counters["allocs/frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    s.setShellComponentsEnabled(true);
}

// The whole frame of the running shell.
void BM_SteadyFrame(benchmark::State& state)
{
    runFrames(state, true);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

// The same nodes and drawing with the shell's components switched off: the engine's share.
void BM_SteadyFrameEngineOnly(benchmark::State& state)
{
    runFrames(state, false);
}
BENCHMARK(BM_SteadyFrameEngineOnly)->Unit(benchmark::kMicrosecond);

} // namespace
