/*
 * Boots the shell on a headless platform and checks its controller CMain: start-up, language,
 * orientation, login, pause and scene reload. A test sets up the platform, calls boot, then steps
 * frames by hand and reads the outcome from CMain's static members, the engine and the log. The
 * log also serves as a timeline, since HookRecorder writes the ads restarts into it beside the
 * layout's measurements. Static state such as s_bAudioActive or s_szLang is written directly where
 * a test needs a known starting value.
 */
#include "ShellTestSupport.h"
#include "app/AdsRestarts.h"
#include "app/CLang.h"
#include "app/CLoginManager.h"
#include "app/CMain.h"
#include "app/CSoundManager.h"
#include "app/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace vexa {
namespace {

using test::BootedShell;

// The ads manager's restarts log their names, so that they stand in order among
// the layout's measurements (its "orient:" line) in the shell's log. Registered
// when the boot has reset the shell context, before the ads manager starts.
struct HookRecorder final : AdsRestarts {
    // The line goes to whichever engine is current at the time of the call, so a restart needs a
    // running shell.
    void restartBanner() override { Engine::current()->log().line("restartBanner"); }
    void restartInterstitial() override { Engine::current()->log().line("restartInterstitial"); }
    // Publishes this object through the global pointer without handing over ownership; the
    // recorder must outlive every use of it.
    void fill() { s_oAdsRestarts = this; }
    // Clears the global only while it still points here, so no dangling pointer remains and a
    // recorder registered later is not unhooked.
    ~HookRecorder()
    {
        if (s_oAdsRestarts == this)
            s_oAdsRestarts = nullptr;
    }
    // Reduces the log to the calls of interest, in log order. A line starting with "orient:"
    // becomes "sizeHandler" whatever measurements follow it, the two restart names pass through,
    // and other lines are dropped.
    static std::vector<std::string> calls(const test::BootedShell& shell)
    {
        std::vector<std::string> calls;
        for (const std::string& line : shell.log())
            if (line.starts_with("orient:"))
                calls.push_back("sizeHandler");
            else if (line == "restartBanner" || line == "restartInterstitial")
                calls.push_back(line);
        return calls;
    }
};

int countLines(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The options not named here keep their defaults.
HeadlessOptions screenOf(int width, int height)
{
    HeadlessOptions options;
    options.width = width;
    options.height = height;
    return options;
}

TEST(CMainStartUp, RegistersMeasuresKeepsItselfAndSetsTheFrameRate)
{
    // Declared before the shell and so destroyed after it: the hook stays valid while the shell
    // shuts down.
    HookRecorder hooks;
    BootedShell shell;
    // Starts from 30 so that the 60 expected below can only come from the boot.
    shell.engine().clock().setTargetFrameRate(30);
    shell.boot([&] { hooks.fill(); });
    ASSERT_NE(CMain::s_oMain, nullptr);
    EXPECT_EQ(CMain::s_oMain->getState(), settings::STATE_MENU);
    EXPECT_TRUE(CMain::s_oMain->node().keepAlive());
    EXPECT_EQ(shell.engine().clock().targetFrameRate(), 60);
    // Once at creation, once when the scene has loaded.
    EXPECT_EQ(HookRecorder::calls(shell), (std::vector<std::string>{"sizeHandler", "sizeHandler"}));
}

// `system` is the name the platform reports, `lang` the one CMain should store, and `warning` a
// sample text proving that the matching table was loaded as well.
struct LanguageCase {
    const char* system;
    const char* lang;
    const char* warning;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.system;
}

class CMainLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(CMainLanguage, DetectsTheLanguageFromTheSystemName)
{
    HeadlessOptions options;
    // The language is part of the options the shell is built with, so it has to be set before the
    // constructor runs.
    options.language = GetParam().system;
    BootedShell shell(test::singlePagePackage(), options);
    shell.boot();
    EXPECT_EQ(CMain::s_szLang, GetParam().lang);
    EXPECT_EQ(CLang::TEXT_WARNING, GetParam().warning);
}

// Capitals don't matter here: "English" and "GERMAN" are both recognised, although setLanguage
// itself accepts lower-case names alone. Unknown and empty names end in English.
INSTANTIATE_TEST_SUITE_P(SystemNames, CMainLanguage,
                         ::testing::Values(LanguageCase{"English", "english", "WARNING"},
                                           LanguageCase{"Italian", "italian", "ATTENZIONE"},
                                           LanguageCase{"French", "french", "ATTENTION"},
                                           LanguageCase{"Spanish", "spanish", "ADVERTENCIA"},
                                           LanguageCase{"Portuguese", "portuguese", "CUIDADO"},
                                           LanguageCase{"GERMAN", "german", "ACHTUNG"},
                                           LanguageCase{"Chinese", "english", "WARNING"},
                                           LanguageCase{"", "english", "WARNING"}));

// One screen history and its expected outcome. `changes` includes a turn made by the first frame,
// before any entry of `turns` is applied.
struct TurnCase {
    const char* name;
    int width, height;                         // at start
    std::vector<std::pair<int, int>> turns;    // screen sizes, one per frame after the first
    int changes;                               // "ORIENTATION CHANGED" lines in all
    bool portraitAtEnd;
    int resizes = 0;                           // size changes without a turn, each laid out again
};

void PrintTo(const TurnCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrientationWatch : public ::testing::TestWithParam<TurnCase> {};

// Plays the sizes one per frame and compares the log with a list built from the two counts. A size
// that stays the same from one frame to the next must add nothing.
TEST_P(OrientationWatch, OneFullChangePassPerTurn)
{
    const TurnCase& c = GetParam();
    HookRecorder hooks;
    BootedShell shell(test::singlePagePackage(), screenOf(c.width, c.height));
    shell.boot([&] { hooks.fill(); });
    // Drops the measurements made during the boot, so the counts cover the frames below and
    // nothing earlier.
    shell.harness->clearLog();
    shell.harness->frame();
    for (auto [w, h] : c.turns) {
        shell.platform().setScreenSize(w, h);
        shell.harness->frame();
    }
    EXPECT_EQ(countLines(shell.log(), "ORIENTATION CHANGED"), c.changes);
    EXPECT_EQ(CMain::s_bOrientationPortrait, c.portraitAtEnd);
    std::vector<std::string> expected;
    // A turn measures first and then restarts the banner and the interstitial, in that order. A
    // resize without a turn measures but restarts no ads.
    for (int i = 0; i < c.changes; ++i)
        expected.insert(expected.end(), {"sizeHandler", "restartBanner", "restartInterstitial"});
    // The resizes are expected after all the turns, so a case with a resize between two turns
    // would need another way to build this list.
    expected.insert(expected.end(), static_cast<std::size_t>(c.resizes), "sizeHandler");
    EXPECT_EQ(HookRecorder::calls(shell), expected);
    EXPECT_EQ(shell.harness->countLogLinesContaining("SCREEN SIZE CHANGED"), c.resizes);
}

// TurnAndBack: the first frame is portrait already, 1920x1080 is change one, its repeat adds
// nothing, and 1080x1920 is change two. ResizeWithoutTurning: 720x1280 counts once although it is
// given twice, and 1000x1001 is still portrait by one pixel, which makes two resizes. The names
// become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Screens, OrientationWatch,
    ::testing::Values(TurnCase{"PortraitStart", 1080, 1920, {}, 0, true},
                      // The flag starts as portrait, so the first frame turns it.
                      TurnCase{"LandscapeStart", 1920, 1080, {}, 1, false},
                      TurnCase{"SquareIsPortrait", 1000, 1000, {}, 0, true},
                      TurnCase{"SquareAfterLandscape", 1920, 1080, {{1000, 1000}}, 2, true},
                      TurnCase{"TurnAndBack", 1080, 1920, {{1920, 1080}, {1920, 1080}, {1080, 1920}}, 2, true},
                      TurnCase{"ResizeWithoutTurning", 1080, 1920, {{720, 1280}, {720, 1280}, {1000, 1001}}, 0, true, 2}),
    [](const auto& info) { return info.param.name; });

TEST(CMainSecondController, IsDestroyedAndTheFirstStaysInCharge)
{
    HookRecorder hooks;
    HeadlessOptions options;
    options.language = "German";
    BootedShell shell(test::singlePagePackage(), options);
    shell.boot([&] { hooks.fill(); });
    CMain* first = CMain::s_oMain;
    shell.harness->clearLog();
    // A marker that detection has to overwrite: finding "german" again proves the second
    // controller ran it.
    CMain::s_szLang = "changed";

    Node* second = shell.engine().createNode("CMain2");
    second->addComponent<CMain>();
    // Lets the destruction of the second node take effect before it is looked up by name.
    shell.harness->frame();

    EXPECT_EQ(CMain::s_oMain, first);
    EXPECT_EQ(shell.engine().find("CMain2"), nullptr);
    // The shared steps ran again: measured, language detected anew.
    EXPECT_EQ(HookRecorder::calls(shell).front(), "sizeHandler");
    EXPECT_EQ(CMain::s_szLang, "german");
}

// The login reads the preferences database, opened on a worker at start-up: it is asked
// in the first frame (after the web view was made, at its start), not while the scene loads.
TEST(CMainLogin, SignsInOnceAfterTheWebViewWasMadeAndAFailureChangesNothing)
{
    // Each outcome gets a shell of its own, because the login happens once per start-up.
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "the login succeeds" : "the login fails");
        BootedShell shell;
        shell.platform().games().setAuthenticateResult(succeeds);
        shell.boot();
        ASSERT_NE(CLoginManager::s_oLoginManager, nullptr);
        EXPECT_EQ(shell.platform().games().authenticateCount(), 0) << "asked while the scene loaded";
        // Remembered before the login is asked for, to show below that neither outcome touches the
        // language.
        const std::string lang = CMain::s_szLang;
        shell.harness->frame();
        EXPECT_EQ(shell.platform().games().authenticateCount(), 1)
            << "the login manager, started before the shell's scene, is found in the first frame";
        shell.harness->frames(3);
        EXPECT_EQ(shell.platform().games().authenticateCount(), 1) << "one login per start-up";
        EXPECT_EQ(shell.platform().games().authenticated(), succeeds);
        EXPECT_EQ(CMain::s_szLang, lang);
        EXPECT_EQ(CMain::s_oMain->getState(), settings::STATE_MENU);
    }
}

// The stop is expected to set the volume to 0 in both cases; the second entry is what the start
// makes of the sound setting.
struct PauseCase {
    bool audioActive;
    std::vector<float> volumes; // master volumes set by the stop and the start
};

void PrintTo(const PauseCase& c, std::ostream* os)
{
    *os << (c.audioActive ? "sound on" : "sound off");
}

class CMainPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(CMainPause, StopFreezesAndMutesStartRestoresFromTheSoundSetting)
{
    BootedShell shell;
    shell.boot();
    shell.harness->frame(); // the sound manager starts
    ASSERT_NE(CSoundManager::s_oSoundManager, nullptr);
    // A reference to the live history, which grows with each volume set. `before` marks where the
    // boot's own entries end, so the slice compared below holds just those of the stop and the
    // start.
    const std::vector<float>& history = shell.platform().headlessAudio().masterVolumeHistory();
    const std::size_t before = history.size();
    CMain::s_bAudioActive = GetParam().audioActive;
    CMain::s_oMain->stopUpdate();
    EXPECT_EQ(shell.engine().clock().timeScale(), 0);
    CMain::s_oMain->startUpdate();
    EXPECT_EQ(shell.engine().clock().timeScale(), 1);
    EXPECT_EQ(std::vector<float>(history.begin() + static_cast<std::ptrdiff_t>(before), history.end()),
              GetParam().volumes);
}

// With sound on the volume goes to 0 and back to 1. With sound off the start still sets it, to 0,
// so resuming does not unmute a player who chose silence.
INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, CMainPause,
                         ::testing::Values(PauseCase{true, {0, 1}}, PauseCase{false, {0, 0}}));

TEST(CMainScene, AReloadedSceneKeepsTheControllerAndMeasuresAgain)
{
    HookRecorder hooks;
    BootedShell shell;
    shell.boot([&] { hooks.fill(); });
    CMain* first = CMain::s_oMain;
    shell.harness->frame();
    shell.harness->clearLog();
    ASSERT_TRUE(shell.engine().loadScene("scenes/main").ok());
    // The new scene brings a controller of its own; this frame lets it give way to the kept one.
    shell.harness->frame();
    EXPECT_EQ(CMain::s_oMain, first);
    int controllers = 0;
    // A node already marked for destruction may still be among the roots, so it is not counted as
    // a controller.
    for (const auto& root : shell.engine().roots())
        if (root->getComponent<CMain>() && !root->isDestroyPending())
            ++controllers;
    EXPECT_EQ(controllers, 1);
    const std::vector<std::string> calls = HookRecorder::calls(shell);
    // A lower bound, not an exact count, so a further measurement does not fail the test.
    EXPECT_GE(std::count(calls.begin(), calls.end(), "sizeHandler"), 2)
        << "the new scene's controller measures at creation, the kept one when the scene has loaded";
}

} // namespace
} // namespace vexa
