// [Engine][Gui] the immediate-mode pass and the hand-over to the renderer.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::Probe;
using Texts = std::vector<std::string>;

struct RecordingRenderer : Renderer {
    std::vector<Texts> frames; // label texts of each render
    void render(const DrawList& list) override
    {
        Texts texts;
        for (auto& item : list.items)
            if (item.kind == DrawItem::Kind::Label)
                texts.push_back(item.text);
        frames.push_back(texts);
    }
};

class GuiPassTest : public ::testing::Test, public test::EngineTest {};

TEST_F(GuiPassTest, LabelsOfActiveNodesInSceneOrderAreRenderedFreshEachFrame)
{
    RecordingRenderer renderer;
    engine().setRenderer(&renderer);
    ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
    for (const char* name : {"B", "A1", "A"})
        probeOn(name)->whenGui = [](Probe& self, Gui& gui) {
            gui.label(0, 0, 100, 20, self.tag + "@" + std::to_string(self.engine().clock().frameCount()));
        };

    harness.frame();
    engine().find("A1")->setActive(false);
    harness.frame();
    ASSERT_EQ(renderer.frames.size(), 2u);
    EXPECT_EQ(renderer.frames[0], (Texts{"A@1", "A1@1", "B@1"}));
    EXPECT_EQ(renderer.frames[1], (Texts{"A@2", "B@2"})) << "last frame's labels are gone, A1 is inactive";
}

TEST_F(GuiPassTest, NoRendererNoDrawButThePassStillRuns)
{
    ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
    int passes = 0;
    probeOn("A")->whenGui = [&passes](Probe&, Gui&) { ++passes; };
    harness.frames(2);
    EXPECT_EQ(passes, 2);
}

} // namespace
} // namespace vexa
