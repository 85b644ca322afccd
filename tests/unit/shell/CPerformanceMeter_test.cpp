#include "HeadlessHarness.h"
#include "app/CPerformanceMeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

std::vector<const DrawItem*> labelsOf(const DrawList& list)
{
    std::vector<const DrawItem*> labels;
    for (const DrawItem& item : list.items)
        if (item.kind == DrawItem::Kind::Label)
            labels.push_back(&item);
    return labels;
}

TEST(CPerformanceMeter, HeadlineStyleAndRectangleFollowTheScreen)
{
    // Portrait and landscape of a 1920-pixel screen: the sizes come from the height.
    const GuiLabel portrait = CPerformanceMeter::headline(1080, 1920, 1 / 60.f, 0);
    EXPECT_EQ(portrait.fontPixels, 57);
    EXPECT_EQ(portrait.x, 120);
    EXPECT_EQ(portrait.y, 0);
    EXPECT_EQ(portrait.width, 1080);
    EXPECT_EQ(portrait.height, 38);
    EXPECT_EQ(portrait.color, (Color{1, 1, 1, 1}));
    const GuiLabel landscape = CPerformanceMeter::headline(1920, 1080, 1 / 60.f, 0);
    EXPECT_EQ(landscape.fontPixels, 32) << "1080 * 3 / 100, the remainder dropped";
    EXPECT_EQ(landscape.height, 21);
    EXPECT_EQ(landscape.width, 1920);
}

TEST(CPerformanceMeter, HeadlineText)
{
    EXPECT_EQ(CPerformanceMeter::headline(1080, 1920, 1 / 60.f, 64ull * 1024 * 1024 + 1023).text,
              "Version 1.05\n60 fps \nMemory Usage: 65536 kB");
    // Rounded to whole numbers: 1 / 0.0161 = 62.1; the heap in whole kilobytes.
    EXPECT_EQ(CPerformanceMeter::headline(1080, 1920, 0.0161f, 2047).text,
              "Version 1.05\n62 fps \nMemory Usage: 1 kB");
}

TEST(CPerformanceMeter, OverThePageTheSmoothedRateSettlesAtSixtyWithTheCountsBelow)
{
    HeadlessHarness harness;
    harness.platform().headlessSystem().setUsedHeapBytes(10 * 1024 * 1024);
    CPerformanceMeter& meter = CPerformanceMeter::attach(harness.engine());
    Node* meterNode = &meter.node();
    harness.engine().createNode("Other");

    harness.frames(2);
    // Two frames of 1/60 s from 0: still far below, the rate far above 60.
    EXPECT_NEAR(meter.deltaTime, (1 / 60.f) * (1 - 0.9f * 0.9f), 1e-6);
    harness.frames(300);
    EXPECT_NEAR(meter.deltaTime, 1 / 60.f, 1e-6);

    const auto labels = labelsOf(harness.renderer().last());
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[0]->text, "Version 1.05\n60 fps \nMemory Usage: 10240 kB");
    EXPECT_EQ(labels[0]->pixelSize, 57);
    EXPECT_EQ(labels[0]->rect, (ScreenRect{120, 0, 1080, 38}));
    EXPECT_TRUE(labels[0]->overflow) << "three lines of 57 pixels show below a box of 38";
    const ObjectCounts counts = harness.engine().counts();
    const std::vector<std::string> expected{
        "All " + std::to_string(counts.nodes + counts.components + counts.resources),
        "Textures " + std::to_string(counts.textures),
        "AudioClips " + std::to_string(counts.audioClips),
        "Meshes 0",
        "Materials " + std::to_string(counts.materials),
        "Nodes 2",
        "Components 1"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DrawItem& label = *labels[i + 1];
        EXPECT_EQ(label.text, expected[i]);
        // One under the other from the top-left corner, in the default style.
        EXPECT_EQ(label.rect.x, Gui::kLayoutMargin);
        EXPECT_EQ(label.rect.y, Gui::kLayoutMargin + Gui::kLayoutLineHeight * static_cast<float>(i));
        EXPECT_EQ(label.pixelSize, Gui::kDefaultFontPixels);
    }
    for (const DrawItem* label : labels) {
        EXPECT_EQ(label->node, meterNode->id());
        EXPECT_EQ(label->depth.layer, Layer::Overlay) << "drawn over the page";
    }
}

} // namespace
} // namespace vexa
