// [Routines] resumed by the frame loop after loads and delays; gone with their owner.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vexa {
namespace {

// What a routine saw when it came back from its wait.
struct Resumed {
    std::uint64_t frame = 0;
    bool done = false;
    std::string error;
    std::string bytes;
};

struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

Routine awaitLoad(Engine& engine, std::string url, std::vector<Resumed>& out, bool* destroyed = nullptr)
{
    bool unused = false;
    Sentinel sentinel{destroyed ? destroyed : &unused};
    auto load = engine.platform().urlLoader().load(url);
    co_await WaitForLoad{load};
    out.push_back({engine.clock().frameCount(), load->isDone(), load->error(), load->bytes()});
}

Routine awaitSeconds(Engine& engine, float seconds, std::vector<std::uint64_t>& frames)
{
    co_await WaitForSeconds{seconds};
    frames.push_back(engine.clock().frameCount());
    co_await WaitForNextFrame{};
    frames.push_back(engine.clock().frameCount());
}

Routine throwAfterAFrame()
{
    co_await WaitForNextFrame{};
    throw std::runtime_error("disk on fire");
}

class RoutineTest : public ::testing::Test, public test::EngineTest {
protected:
    RoutineTest()
    {
        folder = platform().dataFolder();
        std::ofstream(folder + "/page.txt") << "hello";
        url = "file://" + folder + "/page.txt";
        owner = engine().createNode("Owner");
    }
    // Starts a routine from inside the update phase of the next frame.
    void startDuringNextFrame(std::function<Routine()> make)
    {
        auto* probe = owner->addComponent<test::Probe>();
        probe->whenUpdated = [this, make, started = false](test::Probe&) mutable {
            if (started)
                return;
            started = true;
            startedAt = engine().clock().frameCount();
            engine().routines().start(*owner, make());
        };
    }
    std::string folder;
    std::string url;
    Node* owner = nullptr;
    std::uint64_t startedAt = 0;
    std::vector<Resumed> resumed;
};

TEST_F(RoutineTest, LoadResumesInALaterFrameNeverInTheFrameItWasAwaited)
{
    struct Case {
        int loadFrames;
        std::uint64_t framesAfterStart;
    };
    // A load that is done at once still waits for the next frame.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE("load frames " + std::to_string(c.loadFrames));
        resumed.clear();
        platform().headlessUrlLoader().setFramesPerLoad(c.loadFrames);
        Node* starter = engine().createNode("Starter");
        owner = starter;
        startDuringNextFrame([this] { return awaitLoad(engine(), url, resumed); });
        harness.frames(6);
        ASSERT_EQ(resumed.size(), 1u);
        EXPECT_EQ(resumed[0].frame, startedAt + c.framesAfterStart);
        EXPECT_TRUE(resumed[0].done);
        EXPECT_EQ(resumed[0].error, "");
        EXPECT_EQ(resumed[0].bytes, "hello");
        engine().destroy(*starter);
        harness.frame();
    }
}

TEST_F(RoutineTest, StartRunsUpToTheFirstWaitAtOnce)
{
    engine().routines().start(*owner, awaitLoad(engine(), url, resumed));
    EXPECT_EQ(platform().headlessUrlLoader().requestedUrls(), std::vector<std::string>{url});
    EXPECT_EQ(engine().routines().activeCount(), 1u);
    harness.frame();
    EXPECT_EQ(resumed.size(), 1u);
    EXPECT_EQ(engine().routines().activeCount(), 0u);
}

TEST_F(RoutineTest, RoutineOfADestroyedOwnerIsNeverResumedAndItsFrameIsFreed)
{
    bool destroyed = false;
    platform().headlessUrlLoader().setFramesPerLoad(2);
    engine().routines().start(*owner, awaitLoad(engine(), url, resumed, &destroyed));
    harness.frame();
    engine().destroy(*owner);
    harness.frames(5);
    EXPECT_TRUE(resumed.empty());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(engine().routines().activeCount(), 0u);
}

TEST_F(RoutineTest, HeldLoadNeverResumes)
{
    platform().headlessUrlLoader().holdUrl(url);
    engine().routines().start(*owner, awaitLoad(engine(), url, resumed));
    harness.frames(200);
    EXPECT_TRUE(resumed.empty());
    EXPECT_EQ(engine().routines().activeCount(), 1u);
    EXPECT_EQ(platform().headlessUrlLoader().pendingCount(), 1u);
}

TEST_F(RoutineTest, FailedLoadStillCompletesWithItsErrorAndNoBytes)
{
    const std::string missing = "file://" + folder + "/missing.txt";
    platform().headlessUrlLoader().failUrl(url, "connection reset");
    engine().routines().start(*owner, awaitLoad(engine(), url, resumed));
    engine().routines().start(*owner, awaitLoad(engine(), missing, resumed));
    harness.frames(2);
    ASSERT_EQ(resumed.size(), 2u);
    EXPECT_TRUE(resumed[0].done);
    EXPECT_EQ(resumed[0].error, "connection reset");
    EXPECT_EQ(resumed[0].bytes, "");
    EXPECT_TRUE(resumed[1].done);
    EXPECT_NE(resumed[1].error, "");
    EXPECT_EQ(resumed[1].bytes, "");
}

TEST_F(RoutineTest, WaitForSecondsCountsScaledTimeOnly)
{
    std::vector<std::uint64_t> frames;
    engine().routines().start(*owner, awaitSeconds(engine(), 0.5f, frames));
    harness.frame(0.25f);
    engine().clock().setTimeScale(0);
    harness.frames(10, 0.25f);
    EXPECT_TRUE(frames.empty());
    engine().clock().setTimeScale(1);
    harness.frame(0.25f);
    EXPECT_EQ(frames, std::vector<std::uint64_t>{12});
    harness.frame(0.25f);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{12, 13}));
}

TEST_F(RoutineTest, ExceptionIsLoggedOnceAndEndsOnlyThatRoutine)
{
    engine().routines().start(*owner, throwAfterAFrame());
    platform().headlessUrlLoader().setFramesPerLoad(3);
    engine().routines().start(*owner, awaitLoad(engine(), url, resumed));
    harness.frames(4);
    EXPECT_EQ(harness.countLogLinesContaining("disk on fire"), 1);
    EXPECT_EQ(resumed.size(), 1u);
    EXPECT_EQ(engine().routines().activeCount(), 0u);
}

} // namespace
} // namespace vexa
