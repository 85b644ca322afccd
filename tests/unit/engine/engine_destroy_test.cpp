// [Engine][Destroy] destroy is deferred to the end of the frame.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::Probe;
using Entries = std::vector<std::string>;

class DestroyTest : public ::testing::Test, public test::EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
        harness.frame();
        journal.entries.clear();
    }
};

TEST_F(DestroyTest, NodeDestroyedInAnUpdateLivesUntilTheEndOfTheFrameWithoutFurtherCallbacks)
{
    Node* b = engine().find("B");
    NodeHandle handle(b);
    NodeId id = b->id();
    std::size_t nodesBefore = engine().counts().nodes;
    bool checkedInFrame = false;
    probeOn("A")->whenUpdated = [&](Probe&) {
        engine().destroy(*b);
        // Still there for the rest of the frame, but no longer found by name.
        EXPECT_EQ(engine().nodeById(id), b);
        EXPECT_TRUE(b->isDestroyPending());
        EXPECT_EQ(engine().find("B"), nullptr);
        checkedInFrame = true;
    };
    harness.frame();
    EXPECT_TRUE(checkedInFrame);
    // B comes after A in scene order: destroyed first, it is not updated.
    EXPECT_EQ(journal.tagsOf("update"), (Entries{"A", "A1", "A1b"}));

    EXPECT_EQ(engine().nodeById(id), nullptr);
    EXPECT_EQ(handle.resolve(engine()), nullptr);
    EXPECT_EQ(engine().find("B"), nullptr);
    EXPECT_EQ(engine().counts().nodes, nodesBefore - 1);
}

TEST_F(DestroyTest, DestroyingAParentTakesItsSubtreeAtTheEndOfTheFrame)
{
    Node* a = engine().find("A");
    NodeId childId = a->findChild("A1")->id();
    NodeId inactiveChildId = a->findChild("A2")->id();
    engine().destroy(*a);
    EXPECT_EQ(a->findChild("A2"), nullptr) << "a pending child is no longer found by path";
    harness.frame();

    EXPECT_EQ(journal.tagsOf("update"), (Entries{"B"}));
    EXPECT_EQ(engine().nodeById(childId), nullptr);
    EXPECT_EQ(engine().nodeById(inactiveChildId), nullptr);
    ASSERT_EQ(engine().roots().size(), 1u);
    EXPECT_EQ(engine().roots()[0]->name(), "B");
}

TEST_F(DestroyTest, ChildMovedOutOfADestroyedParentStillGoes)
{
    Node* a = engine().find("A");
    Node* child = a->findChild("A1");
    NodeId childId = child->id();
    engine().destroy(*a);
    child->setParent(engine().find("B"));
    harness.frame();
    EXPECT_EQ(engine().nodeById(childId), nullptr);
    EXPECT_TRUE(engine().find("B")->children().empty());
}

TEST_F(DestroyTest, DestroyTwiceInOneFrameIsHarmless)
{
    Node* b = engine().find("B");
    NodeId id = b->id();
    engine().destroy(*b);
    engine().destroy(*b);
    harness.frame();
    EXPECT_EQ(engine().nodeById(id), nullptr);
    EXPECT_NE(engine().find("A"), nullptr);
}

TEST_F(DestroyTest, NodeIdsAreNeverReused)
{
    NodeId oldId = engine().find("B")->id();
    engine().destroy(*engine().find("B"));
    harness.frame();
    Node* fresh = engine().createNode("B");
    EXPECT_NE(fresh->id(), oldId);
    EXPECT_EQ(NodeHandle(fresh).resolve(engine()), fresh);
    NodeHandle stale;
    stale.id = oldId;
    EXPECT_EQ(stale.resolve(engine()), nullptr);
}

} // namespace
} // namespace vexa
