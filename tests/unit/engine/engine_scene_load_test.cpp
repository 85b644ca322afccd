// [Engine][SceneLoad] scene loads, keep-alive and the scene-loaded notification.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::Probe;
using Entries = std::vector<std::string>;

class SceneLoadTest : public ::testing::Test, public test::EngineTest {};

TEST_F(SceneLoadTest, KeptAliveNodeSurvivesTheLoadAndHearsItWithTheNewScene)
{
    ASSERT_TRUE(engine().loadScene("scenes/first").ok());
    harness.frame();
    Node* persistent = engine().find("Persistent");
    NodeId persistentId = persistent->id();
    NodeId oldId = engine().find("Old")->id();
    NodeId oldChildId = engine().find("OldChild")->id();
    engine().keepAlive(*persistent);

    journal.entries.clear();
    ASSERT_TRUE(engine().loadScene("scenes/second").ok());
    // The old scene goes at once, not at the end of a frame.
    EXPECT_EQ(engine().nodeById(oldId), nullptr);
    EXPECT_EQ(engine().nodeById(oldChildId), nullptr);
    EXPECT_EQ(engine().nodeById(persistentId), persistent);
    EXPECT_EQ(engine().roots().size(), 2u);
    // The new scene is created, then everyone hears that the load is complete.
    EXPECT_EQ(journal.entries, (Entries{"create:New", "loaded:Persistent", "loaded:New"}));

    harness.frame();
    Probe* kept = probeOn("Persistent");
    EXPECT_EQ(kept->creates, 1);
    EXPECT_EQ(kept->starts, 1);
    EXPECT_EQ(kept->sceneLoads, 2);
    EXPECT_EQ(probeOn("New")->starts, 1);
}

TEST_F(SceneLoadTest, KeepAliveMovesAChildToTheRoot)
{
    ASSERT_TRUE(engine().loadScene("scenes/first").ok());
    Node* child = engine().find("OldChild");
    engine().keepAlive(*child);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(child->keepAlive());
    EXPECT_TRUE(engine().find("Old")->children().empty());

    ASSERT_TRUE(engine().loadScene("scenes/second").ok());
    EXPECT_EQ(engine().find("OldChild"), child);
    EXPECT_EQ(engine().find("Old"), nullptr);
}

TEST_F(SceneLoadTest, LoadRequestedDuringAFrameWaitsForTheEndOfTheFrame)
{
    ASSERT_TRUE(engine().loadScene("scenes/first").ok());
    harness.frame();
    bool requested = false;
    probeOn("Persistent")->whenUpdated = [&](Probe&) {
        if (requested)
            return;
        requested = true;
        EXPECT_TRUE(engine().loadScene("scenes/second").ok());
        EXPECT_NE(engine().find("Old"), nullptr) << "the scene must not be torn down under a running update";
    };
    journal.entries.clear();
    harness.frame();
    // "Old" still had its update; the load completed before the frame ended.
    EXPECT_EQ(journal.tagsOf("update"), (Entries{"Persistent", "Old"}));
    EXPECT_EQ(journal.tagsOf("create"), (Entries{"New"}));
    EXPECT_EQ(engine().find("Old"), nullptr);
    EXPECT_NE(engine().find("New"), nullptr);
}

TEST_F(SceneLoadTest, BrokenSceneFailsWithOneLogLineAndLeavesTheSceneAlone)
{
    struct Case {
        const char* path;
        const char* logged;
    };
    for (Case c : {Case{"scenes/does_not_exist", "scenes/does_not_exist"}, Case{"scenes/no_nodes", "scenes/no_nodes"}}) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(engine().loadScene("scenes/first").ok());
        harness.clearLog();
        auto result = engine().loadScene(c.path);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(harness.logLines().size(), 1u);
        EXPECT_EQ(harness.countLogLinesContaining(c.logged), 1);
        EXPECT_NE(engine().find("Old"), nullptr);
    }
}

TEST_F(SceneLoadTest, MissingSceneRequestedDuringAFrameFailsAtOnce)
{
    ASSERT_TRUE(engine().loadScene("scenes/first").ok());
    harness.frame();
    bool failed = false;
    probeOn("Old")->whenUpdated = [&](Probe&) { failed = !engine().loadScene("scenes/does_not_exist").ok(); };
    harness.frame();
    EXPECT_TRUE(failed);
    EXPECT_NE(engine().find("Old"), nullptr);
}

} // namespace
} // namespace vexa
