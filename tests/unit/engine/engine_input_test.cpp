// [Engine][Input] one input sample per frame; focus changes in order.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::Probe;

class InputTest : public ::testing::Test, public test::EngineTest {};

TEST_F(InputTest, KeyDownHoldsForTheFrameOfItsSampleOnly)
{
    Node* node = engine().createNode("Watcher");
    Probe* probe = node->addComponent<Probe>(&journal, "w");
    std::vector<bool> escapeSeen, enterSeen;
    probe->whenUpdated = [&](Probe&) {
        escapeSeen.push_back(engine().keyDown(Key::Escape));
        enterSeen.push_back(engine().keyDown(Key::Enter));
    };
    harness.frame();
    platform().pressKey(Key::Escape);
    harness.frame();
    harness.frame();
    EXPECT_EQ(escapeSeen, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(enterSeen, (std::vector<bool>{false, false, false}));
}

TEST_F(InputTest, FocusChangesReachEveryLiveComponentInOrderBeforeTheUpdates)
{
    ASSERT_TRUE(engine().loadScene("scenes/first").ok());
    harness.frame();
    platform().loseFocus();
    platform().gainFocus();
    journal.entries.clear();
    harness.frame();
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"blur:Persistent", "blur:Old", "focus:Persistent",
                                                         "focus:Old", "update:Persistent", "update:Old"}));
    harness.frame();
    EXPECT_EQ(probeOn("Persistent")->focus, (std::vector<bool>{false, true}));
}

TEST_F(InputTest, InactiveNodeHearsNoFocusChange)
{
    ASSERT_TRUE(engine().loadScene("scenes/first").ok());
    harness.frame();
    engine().find("Old")->setActive(false);
    platform().loseFocus();
    harness.frame();
    EXPECT_EQ(probeOn("Persistent")->focus, (std::vector<bool>{false}));
    EXPECT_TRUE(probeOn("Old")->focus.empty());
}

} // namespace
} // namespace vexa
