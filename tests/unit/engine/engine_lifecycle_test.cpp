// [Engine][Lifecycle] creation, start and update order.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::Probe;
using Entries = std::vector<std::string>;

class LifecycleTest : public ::testing::Test, public test::EngineTest {};

TEST_F(LifecycleTest, SceneLoadCreatesEverythingThenStartsInSceneOrderBeforeTheFirstUpdate)
{
    ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
    // Creation runs during the load; the inactive A2 stays unborn.
    EXPECT_EQ(journal.tagsOf("create"), (Entries{"A", "A1", "A1b", "B"}));
    EXPECT_TRUE(journal.tagsOf("start").empty());

    journal.entries.clear();
    harness.frame();
    EXPECT_EQ(journal.entries, (Entries{"start:A", "start:A1", "start:A1b", "start:B", "update:A", "update:A1",
                                        "update:A1b", "update:B"}));
}

TEST_F(LifecycleTest, CreationHandlersSeeTheFieldsOfTheWholeLoad)
{
    // B is written after A, yet its fields are read before A's creation handler runs.
    std::string tagSeenByA = "<unset>";
    engine().registry().add("Probe", [this, &tagSeenByA] {
        auto probe = std::make_unique<Probe>(&journal);
        probe->whenCreated = [this, &tagSeenByA](Probe& self) {
            if (self.tag == "A")
                tagSeenByA = probeOn("B") ? probeOn("B")->tag : "<no B>";
        };
        return probe;
    });
    ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
    EXPECT_EQ(tagSeenByA, "B");
}

TEST_F(LifecycleTest, StartRunsOnceAndUpdateEveryFrame)
{
    ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
    harness.frames(4);
    for (const char* name : {"A", "A1", "B"}) {
        SCOPED_TRACE(name);
        Probe* probe = probeOn(name);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->creates, 1);
        EXPECT_EQ(probe->starts, 1);
        EXPECT_EQ(probe->updates, 4);
    }
}

TEST_F(LifecycleTest, ComponentAddedDuringAnUpdateComesToLifeInTheNextFrame)
{
    ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
    harness.frame();
    Probe* added = nullptr;
    probeOn("A")->whenUpdated = [&](Probe& self) {
        if (!added)
            added = engine().find("B")->addComponent<Probe>(&journal, "late");
    };
    journal.entries.clear();
    harness.frame();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->creates, 0) << "created in the frame it was added";
    EXPECT_EQ(added->updates, 0);

    journal.entries.clear();
    harness.frame();
    EXPECT_EQ(journal.entries, (Entries{"create:late", "start:late", "update:A", "update:A1", "update:A1b",
                                        "update:B", "update:late"}));
}

TEST(Lifecycle, ComponentOfAnInactiveNodeIsCreatedWhenTheNodeFirstBecomesActive)
{
    struct Case {
        const char* name;
        bool inactiveParent; // the node is active itself, under an inactive parent
    };
    for (Case c : {Case{"inactive node", false}, Case{"inactive parent", true}}) {
        SCOPED_TRACE(c.name);
        test::EngineTest t;
        Node* parent = t.engine().createNode("Parent");
        Node* child = parent->createChild("Child");
        Node* switched = c.inactiveParent ? parent : child;
        switched->setActive(false);
        Probe* probe = child->addComponent<Probe>(&t.journal, "child");
        t.harness.frames(2);
        EXPECT_EQ(probe->creates, 0);

        switched->setActive(true);
        t.harness.frame();
        EXPECT_EQ(t.journal.entries, (Entries{"create:child", "start:child", "update:child"}));

        // Going inactive and back does not make it come to life again.
        switched->setActive(false);
        t.harness.frame();
        switched->setActive(true);
        t.harness.frame();
        EXPECT_EQ(probe->creates, 1);
        EXPECT_EQ(probe->starts, 1);
        EXPECT_EQ(probe->updates, 2);
    }
}

TEST_F(LifecycleTest, TemplateInstantiatedDuringAnUpdateIsCreatedAtOnceAndStartedInTheNextFrame)
{
    ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
    harness.frame();
    bool done = false;
    Entries createdByReturn;
    probeOn("A")->whenUpdated = [&](Probe&) {
        if (done)
            return;
        done = true;
        auto panel = engine().instantiate("prefab/Panel");
        ASSERT_TRUE(panel.ok());
        createdByReturn = journal.tagsOf("create");
    };
    journal.entries.clear();
    harness.frame();
    // The panel and its one active button; "but_no" is inactive in the panel.
    EXPECT_EQ(createdByReturn, (Entries{"Panel", "Button"}));
    EXPECT_TRUE(journal.tagsOf("start").empty());
    EXPECT_EQ(journal.tagsOf("update"), (Entries{"A", "A1", "A1b", "B"}));

    journal.entries.clear();
    harness.frame();
    EXPECT_EQ(journal.entries, (Entries{"start:Panel", "start:Button", "update:A", "update:A1", "update:A1b",
                                        "update:B", "update:Panel", "update:Button"}));
}

TEST_F(LifecycleTest, NodeDeactivatedByAnEarlierUpdateGetsNoUpdateThatFrame)
{
    ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
    harness.frame();
    probeOn("A")->whenUpdated = [&](Probe&) { engine().find("B")->setActive(false); };
    journal.entries.clear();
    harness.frame();
    EXPECT_EQ(journal.tagsOf("update"), (Entries{"A", "A1", "A1b"}));
}

TEST_F(LifecycleTest, DisabledComponentWaitsForItsStartUntilEnabled)
{
    Node* node = engine().createNode("N");
    Probe* probe = node->addComponent<Probe>(&journal, "p");
    probe->setEnabled(false);
    harness.frames(2);
    EXPECT_EQ(probe->creates, 1);
    EXPECT_EQ(probe->starts, 0);
    EXPECT_EQ(probe->updates, 0);

    probe->setEnabled(true);
    harness.frame();
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->updates, 1);
}

} // namespace
} // namespace vexa
