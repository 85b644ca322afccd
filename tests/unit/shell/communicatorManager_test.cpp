// The message bridge on an installed shell: every action, every failure rule,
// the origin allow-list and the link policy.
#include "BoxCollider2D.h"
#include "ShellTestSupport.h"
#include "UrlOrigin.h"
#include "app/CMain.h"
#include "app/settings.h"
#include "overlay/CInterface.h"
#include "webhost/communicatorManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vexa {
namespace {

using Lines = std::vector<std::string>;

class Bridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.bootAndInstall();
        ASSERT_NE(CInterface::s_oInterface, nullptr);
        // The records go, and with them the loaded URL the view takes its origin from.
        origin = originOf(view().loadedUrls().at(0));
        view().clearRecords();
        shell.harness->clearLog();
    }

    HeadlessWebView& view() { return *shell.webView(); }
    // Posts as the installed page does; the log then starts with these two lines.
    void post(const std::string& text) { view().postMessage(text, origin); }
    Lines logAfter(const std::string& text) { return {"CallFromJS[" + text + "]", "MESSAGE"}; }
    // The player's tap on the page, reaching the shell before the page's next message.
    void tapPage() { shell.platform().headlessInput().gestureOnPage(); }

    test::BootedShell shell;
    std::string origin;
};

// What the message did to the overlay's optional buttons, fresh from the boot
// (not shown, touchable): "insert NAME" shown now, "hide NAME" untouchable now.
std::vector<std::string> overlayChanges()
{
    std::vector<std::string> changes;
    for (const char* name : {CInterface::BUT_EXIT, CInterface::BUT_HELP, CInterface::BUT_RESTART,
                             CInterface::BUT_GAMECONFIG, CInterface::BUT_PAUSE}) {
        if (CInterface::s_oInterface->isShown(name))
            changes.push_back(std::string("insert ") + name);
        if (!CInterface::s_oInterface->dynamicButton(name)->getComponent<BoxCollider2D>()->enabled())
            changes.push_back(std::string("hide ") + name);
    }
    return changes;
}

struct ActionCase {
    const char* name;
    std::string message;
    Lines logged;    // after "CallFromJS[...]" and "MESSAGE"
    Lines evaluated; // statements sent to the page
    std::vector<std::string> overlay; // overlayChanges() after the message
};

void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.name;
}

class BridgeAction : public Bridge, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(BridgeAction, LogsCallsAndAnswersAsTheTableSays)
{
    const ActionCase& c = GetParam();
    post(c.message);
    Lines expected = logAfter(c.message);
    expected.insert(expected.end(), c.logged.begin(), c.logged.end());
    EXPECT_EQ(shell.log(), expected);
    EXPECT_EQ(view().evaluated(), c.evaluated);
    EXPECT_EQ(overlayChanges(), c.overlay);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, BridgeAction,
    ::testing::Values(
        ActionCase{"StartSession", R"({"action":"start_session"})", {"start_session"}, {}, {}},
        ActionCase{"EndSession", R"({"action":"end_session"})", {"end_session"}, {}, {}},
        ActionCase{"StartMatch", R"({"action":"start_match","level":"3"})", {}, {}, {}},
        ActionCase{"EndMatch", R"({"action":"end_match","level":"3"})", {"end_match:"}, {}, {}},
        ActionCase{"RestartMatchWithShortLevel", R"({"action":"restart_match","level":2})",
                   {"MESSAGE DROPPED: member \"level\" is too short"}, {}, {}},
        ActionCase{"RestartMatchWithLevel", R"({"action":"restart_match","level":"2"})", {"restart_match:"}, {}, {}},
        ActionCase{"ShowExit", R"({"action":"show_exit_but"})", {}, {}, {"insert but_exit"}},
        ActionCase{"HideExit", R"({"action":"hide_exit_but"})", {}, {}, {"hide but_exit"}},
        ActionCase{"ShowHelp", R"({"action":"show_help_but"})", {}, {}, {"insert but_help_icon"}},
        ActionCase{"HideHelp", R"({"action":"hide_help_but"})", {}, {}, {"hide but_help_icon"}},
        ActionCase{"ShowRestart", R"({"action":"show_restart_but"})", {}, {}, {"insert but_restart"}},
        ActionCase{"HideRestart", R"({"action":"hide_restart_but"})", {}, {}, {"hide but_restart"}},
        ActionCase{"ShowConfig", R"({"action":"show_config_but"})", {}, {}, {"insert but_config"}},
        ActionCase{"HideConfig", R"({"action":"hide_config_but"})", {}, {}, {"hide but_config"}},
        ActionCase{"ShowPause", R"({"action":"show_pause_but"})", {}, {}, {"insert but_pause"}},
        ActionCase{"HidePause", R"({"action":"hide_pause_but"})", {}, {}, {"hide but_pause"}},
        ActionCase{"ShowPauseInCapitals", R"({"action":"SHOW_PAUSE_BUT"})", {}, {}, {}},
        ActionCase{"Trace", R"({"action":"trace","message":"a\/b \"q\" \u00e9"})", {R"(a\/b \"q\" \u00e9)"}, {}, {}},
        ActionCase{"JavascriptError", R"({"action":"javascript_error","message":"x is undefined"})",
                   {"x is undefined"}, {}, {}},
        ActionCase{"UnknownAction", R"({"action":"dance"})", {}, {}, {}},
        ActionCase{"ActionNotAString", R"({"action":{"a":1}})", {}, {}, {}},
        ActionCase{"SpacesInsideAreCompacted", R"({ "action" : "end_session" , "x" : [ 1 , 2 ] })",
                   {"end_session"}, {}, {}},
        // Failure rules: a missing or short member drops the message at that read.
        ActionCase{"NotAnObject", R"(["game_ready"])", {"MESSAGE DROPPED: not a JSON object"}, {}, {}},
        ActionCase{"NoAction", R"({"act":"game_ready"})", {"MESSAGE DROPPED: no member \"action\""}, {}, {}},
        ActionCase{"ShortAction", R"({"action":1})", {"MESSAGE DROPPED: member \"action\" is too short"}, {}, {}},
        ActionCase{"GetSaveWithoutCallback", R"({"action":"get_save_data","key":"k"})",
                   {"MESSAGE DROPPED: no member \"callback\""}, {}, {}},
        ActionCase{"GetSaveWithShortKey", R"({"action":"get_save_data","key":7,"callback":"cb"})",
                   {"MESSAGE DROPPED: member \"key\" is too short"}, {}, {}},
        ActionCase{"SetSaveWithoutData", R"({"action":"set_save_data","key":"k"})",
                   {"MESSAGE DROPPED: no member \"data\""}, {}, {}},
        ActionCase{"MatchWithoutLevel", R"({"action":"end_match"})", {"MESSAGE DROPPED: no member \"level\""}, {}, {}},
        ActionCase{"RewardedWithoutCallback", R"({"action":"show_rewarded_ad"})",
                   {"MESSAGE DROPPED: no member \"callback\""}, {}, {}},
        ActionCase{"TraceWithoutMessage", R"({"action":"trace"})", {"MESSAGE DROPPED: no member \"message\""}, {}, {}},
        ActionCase{"GameInitWithoutGameName", R"({"action":"game_init","params":{"orientation":"portrait"}})",
                   {"game_init", "MESSAGE DROPPED: no member \"gamename\""}, {}, {}},
        ActionCase{"GameInitWithoutParams", R"({"action":"game_init"})",
                   {"game_init", "MESSAGE DROPPED: no member \"params\""}, {}, {}},
        ActionCase{"GameInitWithParamsNotAnObject", R"({"action":"game_init","params":"portrait"})",
                   {"game_init", "MESSAGE DROPPED: no member \"orientation\""}, {}, {}},
        // "openlink": the raw text is logged before it is unquoted.
        ActionCase{"OpenLinkNotAString", R"({"action":"openlink","link":7})",
                   {"7", "MESSAGE DROPPED: member \"link\" is too short"}, {}, {}}),
    [](const auto& info) { return info.param.name; });

// The reader's own reason follows the fixed prefix.
TEST_F(Bridge, ATextThatIsNotJsonIsDroppedWithTheReadersReason)
{
    post("hello");
    ASSERT_EQ(shell.log().size(), 3u);
    EXPECT_TRUE(shell.log()[2].starts_with("MESSAGE DROPPED: ")) << shell.log()[2];
    EXPECT_GT(shell.log()[2].size(), std::string("MESSAGE DROPPED: ").size());
    EXPECT_TRUE(view().evaluated().empty());
}

struct InitCase {
    const char* orientation;
    ScreenOrientation requested;
};

void PrintTo(const InitCase& c, std::ostream* os)
{
    *os << c.orientation;
}

class BridgeGameInit : public Bridge, public ::testing::WithParamInterface<InitCase> {};

TEST_P(BridgeGameInit, StartsThePreloaderSetsTheOrientationAndEntersTheGame)
{
    const std::string message = std::string(R"({"action":"game_init","params":{"orientation":")") +
                                GetParam().orientation + R"(","gamename":"mygame"}})";
    post(message);
    Lines expected = logAfter(message);
    expected.insert(expected.end(), {"game_init", std::string(GetParam().orientation) + " mygame"});
    EXPECT_EQ(shell.log(), expected);
    EXPECT_EQ(view().evaluated(), (Lines{"vexaToGameStartPreloader()"}));
    EXPECT_EQ(shell.platform().requestedOrientations(), (std::vector<ScreenOrientation>{GetParam().requested}));
    EXPECT_EQ(CMain::s_oMain->getState(), settings::STATE_GAME);
    EXPECT_EQ(communicatorManager::_szCurGameName, "mygame");
}

INSTANTIATE_TEST_SUITE_P(Orientations, BridgeGameInit,
                         ::testing::Values(InitCase{"portrait", ScreenOrientation::Portrait},
                                           InitCase{"landscape", ScreenOrientation::LandscapeLeft},
                                           InitCase{"sideways", ScreenOrientation::AutoRotation},
                                           InitCase{"Portrait", ScreenOrientation::AutoRotation}));

struct ReadyCase {
    const char* lang;
    bool audio;
    const char* sound;
};

void PrintTo(const ReadyCase& c, std::ostream* os)
{
    *os << c.lang;
}

class BridgeGameReady : public Bridge, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(BridgeGameReady, PassesLanguageStartsTheGameSoundThenShowsThePage)
{
    CMain::s_szLang = GetParam().lang;
    CMain::s_bAudioActive = GetParam().audio;
    ASSERT_NE(shell.engine().find("Preloader"), nullptr);
    post(R"({"action":"game_ready"})");
    Lines expected = logAfter(R"({"action":"game_ready"})");
    expected.push_back(std::string("game_ready:") + GetParam().lang);
    EXPECT_EQ(shell.log(), expected);
    EXPECT_EQ(view().calls(), (Lines{std::string("evaluateJs(vexaToGameSetLanguage('") + GetParam().lang + "'))",
                                     "evaluateJs(vexaToGameStartGame())",
                                     std::string("evaluateJs(") + GetParam().sound + ")", "setVisible(true)"}));
    EXPECT_EQ(shell.engine().find("Preloader"), nullptr) << "the loading screen is deactivated";
}

INSTANTIATE_TEST_SUITE_P(LanguageAndSound, BridgeGameReady,
                         ::testing::Values(ReadyCase{"english", true, "typeof vexaToGameUnmute === 'function' && vexaToGameUnmute()"},
                                           ReadyCase{"german", false, "typeof vexaToGameMute === 'function' && vexaToGameMute()"}));

struct SaveCase {
    const char* name;
    std::string data;  // as written in the message
    std::string reply; // first argument of the receive call
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class BridgeSaveData : public Bridge, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(BridgeSaveData, SetThenGetAnswersTheCompactTextAndTheCallback)
{
    const std::string set = R"({"action":"set_save_data","key":"k","data":)" + GetParam().data + "}";
    post(set);
    Lines expected = logAfter(set);
    expected.insert(expected.end(), {"SAVEDATA", GetParam().reply});
    EXPECT_EQ(shell.log(), expected);
    EXPECT_TRUE(view().evaluated().empty()) << "no answer to a save";

    shell.harness->clearLog();
    const std::string get = R"({"action":"get_save_data","key":"k","callback":"cb"})";
    post(get);
    expected = logAfter(get);
    expected.insert(expected.end(), {"LOADDATA", "DATA", GetParam().reply});
    EXPECT_EQ(shell.log(), expected);
    EXPECT_EQ(view().evaluated(), (Lines{"vexaToGameReceiveSaveData(" + GetParam().reply + ",cb)"}));
}

INSTANTIATE_TEST_SUITE_P(
    DataMembers, BridgeSaveData,
    ::testing::Values(SaveCase{"Object", R"({"lvl":3})", R"({"lvl":3})"},
                      SaveCase{"ObjectWithSpaces", R"({ "lvl" : [ 1, 2 ] , "s" : "a b" })", R"({"lvl":[1,2],"s":"a b"})"},
                      SaveCase{"StringKeepsItsQuotes", R"("hello")", R"("hello")"},
                      SaveCase{"EscapesUntouched", R"({"s":"\"]}\\\/"})", R"({"s":"\"]}\\\/"})"},
                      SaveCase{"Number", "12.50", "12.50"}, SaveCase{"Null", "null", "null"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Bridge, GetSaveDataOfAnUnknownKeyAnswersFalse)
{
    post(R"({"action":"get_save_data","key":"nothing","callback":"window.onSave"})");
    EXPECT_EQ(view().evaluated(), (Lines{"vexaToGameReceiveSaveData(false,window.onSave)"}));
}

// A set_save_data message of exactly `size` bytes whose data is a string of x.
std::string saveOfSize(std::size_t size)
{
    const std::string head = R"({"action":"set_save_data","key":"big","data":")";
    const std::string tail = "\"}";
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

TEST_F(Bridge, AMessageOverTheLimitIsDroppedUnreadAndTheNextOneIsHandled)
{
    const std::string over = saveOfSize(communicatorManager::kMaxMessageBytes + 1);
    post(over);
    EXPECT_EQ(shell.log(), (Lines{Log::shortened("CallFromJS[" + over + "]"), "MESSAGE",
                                  "MESSAGE DROPPED: " + std::to_string(over.size()) +
                                      " bytes, more than the limit of " +
                                      std::to_string(communicatorManager::kMaxMessageBytes)}));
    post(R"({"action":"get_save_data","key":"big","callback":"cb"})");
    EXPECT_EQ(view().evaluated(), (Lines{"vexaToGameReceiveSaveData(false,cb)"}));
}

TEST_F(Bridge, ASaveOfTheLimitsSizeRoundTripsWhileItsLogLinesStayShort)
{
    const std::string save = saveOfSize(communicatorManager::kMaxMessageBytes);
    post(save);
    post(R"({"action":"get_save_data","key":"big","callback":"cb"})");
    const std::string data = save.substr(save.find(":\"x") + 1, save.size() - save.find(":\"x") - 2);
    ASSERT_EQ(view().evaluated().size(), 1u);
    EXPECT_TRUE(view().evaluated()[0] == "vexaToGameReceiveSaveData(" + data + ",cb)") << "the data came back changed";
    for (const std::string& line : shell.log())
        EXPECT_LE(line.size(), Log::kMaxLineBytes + 32) << line.substr(0, 80);
    EXPECT_TRUE(std::find(shell.log().begin(), shell.log().end(), "SAVEDATA") != shell.log().end());
}

class BridgeRewarded : public Bridge, public ::testing::WithParamInterface<bool> {};

TEST_P(BridgeRewarded, TheEndOfTheVideoAnswersWithTheResultAndThePagesCallback)
{
    HeadlessAdNetwork& ads = shell.platform().ads();
    ASSERT_TRUE(shell.runUntil([&] { return ads.lastRewarded() != nullptr; }));
    HeadlessRewardedAd* video = ads.lastRewarded();
    video->succeedLoad();
    post(R"({"action":"show_rewarded_ad","callback":"onReward"})");
    ASSERT_EQ(video->record().showCount(), 1);
    if (GetParam())
        video->earnReward();
    EXPECT_TRUE(view().evaluated().empty()) << "nothing before the close";
    shell.harness->clearLog();
    video->close();
    const std::string shown = GetParam() ? "True" : "False";
    const std::string sent = GetParam() ? "true" : "false";
    EXPECT_EQ(std::count(shell.log().begin(), shell.log().end(),
                         "CALLBACK OF THE END OF THE GAME WITH RESULT:" + shown + " AND CALLBACK:onReward"),
              1);
    EXPECT_EQ(view().evaluated(), (Lines{"vexaToGameRewardedEnded(" + sent + ",onReward)"}));
}

TEST_F(Bridge, AnInterlevelAdShowsTheLoadedInterstitial)
{
    HeadlessAdNetwork& ads = shell.platform().ads();
    post(R"({"action":"show_interlevel_ad"})"); // nothing loaded yet: nothing happens
    ASSERT_TRUE(shell.runUntil([&] { return ads.lastInterstitial() != nullptr; }));
    HeadlessInterstitialAd* interstitial = ads.lastInterstitial();
    EXPECT_EQ(interstitial->record().showCount(), 0);
    interstitial->succeedLoad();
    post(R"({"action":"show_interlevel_ad"})");
    EXPECT_EQ(interstitial->record().showCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(EarnedOrNot, BridgeRewarded, ::testing::Bool());

TEST_F(Bridge, WithoutTheOverlayItsActionsAreDecodedAndDropped)
{
    shell.engine().destroy(CInterface::s_oInterface->node());
    shell.harness->frame();
    ASSERT_EQ(CInterface::s_oInterface, nullptr);
    post(R"({"action":"show_pause_but"})");
    post(R"({"action":"hide_pause_but"})");
    EXPECT_TRUE(view().evaluated().empty());
    EXPECT_EQ(std::count(shell.log().begin(), shell.log().end(), "MESSAGE"), 2);
}

TEST_F(Bridge, VelmoralinkOpensTheMakersSite)
{
    tapPage();
    post(R"({"action":"velmoralink"})");
    EXPECT_EQ(shell.platform().openedUrls(), (Lines{settings::MAKER_SITE}));
}

struct LinkCase {
    const char* link; // the JSON string's content
    bool opened;
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.link;
}

class BridgeOpenLink : public Bridge, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(BridgeOpenLink, OnlyWebAndMailLinksGoToTheSystem)
{
    const std::string link = GetParam().link;
    const std::string message = R"({"action":"openlink","link":")" + link + R"("})";
    tapPage();
    post(message);
    Lines expected = logAfter(message);
    expected.insert(expected.end(), {"\"" + link + "\"", link});
    if (!GetParam().opened)
        expected.push_back("LINK REFUSED: " + link);
    EXPECT_EQ(shell.log(), expected);
    EXPECT_EQ(shell.platform().openedUrls(), GetParam().opened ? Lines{link} : Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Links, BridgeOpenLink,
    ::testing::Values(LinkCase{"https://vexa.games/more?from=game#top", true}, LinkCase{"http://example.com", true},
                      LinkCase{"HTTPS://EXAMPLE.COM/", true}, LinkCase{"https://user@example.com:8443/x", true},
                      LinkCase{"https://[::1]:8080/", true}, LinkCase{"mailto:support@vexa.games", true},
                      LinkCase{"javascript:alert(1)", false}, LinkCase{"file:///etc/passwd", false},
                      LinkCase{"intent://scan#Intent;end", false}, LinkCase{"data:text/html,hi", false},
                      LinkCase{"https://", false}, LinkCase{"https:///path", false}, LinkCase{"mailto:", false},
                      LinkCase{"https://exa mple.com", false}, LinkCase{R"(https:\/\/example.com)", false},
                      LinkCase{"https://example.com:port/", false}, LinkCase{"//example.com", false},
                      LinkCase{"mailto:a@b.example?subject=hi&body=x", true},
                      LinkCase{"mailto:a@b.example?attach=/home/player/.ssh/id_rsa", false},
                      LinkCase{"mailto:a@b.example?subject=x&Attachment=~/x", false},
                      LinkCase{"mailto:a@b.example?%61ttach=/etc/passwd", false}, LinkCase{"", false}));

TEST_F(Bridge, AtMostOneLinkASecondGoesToTheSystem)
{
    tapPage();
    for (int i = 0; i < 500; ++i)
        post(R"({"action":"openlink","link":"https://example.com/)" + std::to_string(i) + R"("})");
    EXPECT_EQ(shell.platform().openedUrls(), (Lines{"https://example.com/0"}));
    EXPECT_EQ(std::count_if(shell.log().begin(), shell.log().end(),
                            [](const std::string& l) { return l.starts_with("LINK DROPPED: more than one link a second: "); }),
              499);
    shell.runUntil([] { return false; }, 70); // more than a second of frames
    tapPage();
    post(R"({"action":"openlink","link":"https://example.com/later"})");
    EXPECT_EQ(shell.platform().openedUrls().back(), "https://example.com/later");
}

TEST_F(Bridge, LinksGoToTheSystemOnlyShortlyAfterThePlayersTapOrKeyOnThePage)
{
    const auto link = [this](const std::string& name) {
        post(R"({"action":"openlink","link":"https://example.com/)" + name + R"("})");
    };
    const std::string dropped = "LINK DROPPED: no tap or key of the player's on the page in the last 2 s: ";
    link("untapped");
    EXPECT_TRUE(shell.platform().openedUrls().empty());
    EXPECT_EQ(shell.log().back(), dropped + "https://example.com/untapped");

    // Counted when it happens: the page's answer to a tap arrives before the next frame.
    tapPage();
    link("tapped");
    EXPECT_EQ(shell.platform().openedUrls(), (Lines{"https://example.com/tapped"}));

    // Kept for later, a tap opens nothing.
    tapPage();
    shell.runUntil([] { return false; }, 150); // more than two seconds of frames
    link("late");
    EXPECT_EQ(shell.log().back(), dropped + "https://example.com/late");
    EXPECT_EQ(shell.platform().openedUrls(), (Lines{"https://example.com/tapped"}));

    // Within the time a tap stamped by an earlier frame still counts.
    tapPage();
    shell.runUntil([] { return false; }, 60);
    link("soon");
    EXPECT_EQ(shell.platform().openedUrls().back(), "https://example.com/soon");
}

TEST_F(Bridge, AWindowThePageOpensItselfGoesToTheSystemAsALinkUnderTheSameRules)
{
    const std::string logged = "WINDOW REQUESTED: ";
    // A sponsor's link opened by window.open right after the player's tap.
    tapPage();
    view().requestWindow("https://example.com/more-games");
    EXPECT_EQ(shell.platform().openedUrls(), (Lines{"https://example.com/more-games"}));
    EXPECT_EQ(shell.log(), (Lines{logged + "https://example.com/more-games"}));

    const struct {
        std::string url;
        std::string refusal;
    } refused[] = {
        {"https://example.com/again", "LINK DROPPED: more than one link a second: https://example.com/again"},
        {"javascript:alert(1)", "LINK REFUSED: javascript:alert(1)"},
        {"file:///etc/passwd", "LINK REFUSED: file:///etc/passwd"},
    };
    for (const auto& c : refused) {
        shell.harness->clearLog();
        tapPage();
        view().requestWindow(c.url);
        EXPECT_EQ(shell.log(), (Lines{logged + c.url, c.refusal}));
    }
    shell.runUntil([] { return false; }, 150); // more than two seconds of frames
    shell.harness->clearLog();
    view().requestWindow("https://example.com/popup");
    EXPECT_EQ(shell.log().back(),
              "LINK DROPPED: no tap or key of the player's on the page in the last 2 s: https://example.com/popup");
    EXPECT_EQ(shell.platform().openedUrls(), (Lines{"https://example.com/more-games"}));
}

struct OriginCase {
    const char* name;
    std::function<std::string(const std::string& dataPath)> origin;
    bool accepted;
};

void PrintTo(const OriginCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string homeOrigin()
{
    return originOf(*settings::homePage(HeadlessPlatform()));
}

class BridgeOrigin : public Bridge, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(BridgeOrigin, ActsOnlyOnTheInstalledPageAndTheHomePage)
{
    const std::string origin = GetParam().origin(shell.dataPath());
    view().postMessage(R"({"action":"end_session"})", origin);
    if (GetParam().accepted) {
        EXPECT_EQ(shell.log(), (Lines{"CallFromJS[{\"action\":\"end_session\"}]", "MESSAGE", "end_session"}));
    } else {
        EXPECT_EQ(shell.log(),
                  (Lines{"CallFromJS[{\"action\":\"end_session\"}]", "MESSAGE REFUSED FROM:" + origin}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Origins, BridgeOrigin,
    ::testing::Values(OriginCase{"InstalledFolder", [](const std::string& d) { return "file://" + d; }, true},
                      OriginCase{"BelowTheInstalledFolder", [](const std::string& d) { return "file://" + d + "/levels"; }, true},
                      OriginCase{"HomePage", [](const std::string&) { return homeOrigin(); }, true},
                      OriginCase{"SiblingWithTheSamePrefix", [](const std::string& d) { return "file://" + d + "-evil"; }, false},
                      OriginCase{"ParentFolder", [](const std::string& d) { return "file://" + d.substr(0, d.rfind('/')); }, false},
                      OriginCase{"FileRoot", [](const std::string&) { return std::string("file:///"); }, false},
                      OriginCase{"OtherSite", [](const std::string&) { return std::string("https://evil.example"); }, false},
                      OriginCase{"HomePageWithSuffix", [](const std::string&) { return homeOrigin() + "x"; }, false},
                      OriginCase{"Empty", [](const std::string&) { return std::string(); }, false},
                      OriginCase{"Null", [](const std::string&) { return std::string("null"); }, false}),
    [](const auto& info) { return info.param.name; });

TEST(BridgeOriginSpaces, TheInstalledFolderWithASpaceIsRecognisedInTheFormTheWebViewReports)
{
    test::TempFolder parent;
    const std::string dataDir = parent.path() + "/with space";
    std::filesystem::create_directories(dataDir);
    HeadlessOptions options;
    options.dataDir = dataDir;
    test::BootedShell shell(test::singlePagePackage(), options);
    shell.bootAndInstall();
    EXPECT_TRUE(communicatorManager::isTrustedOrigin("file://" + dataDir + "/page"));
    EXPECT_FALSE(communicatorManager::isTrustedOrigin("file://" + parent.path() + "/with"));
    // A folder whose name is written "with%20space" is another folder.
    EXPECT_FALSE(communicatorManager::isTrustedOrigin("file://" + parent.path() + "/with%20space/page"));
    // The data folder holds the database beside the page: it is not the page's.
    EXPECT_FALSE(communicatorManager::isTrustedOrigin("file://" + dataDir));
    // The page was loaded with "%20" in its URL; the view reports its origin decoded.
    shell.harness->clearLog();
    shell.webView()->postMessage(R"({"action":"start_session"})");
    EXPECT_EQ(shell.log().back(), "start_session");
}

struct HomePageCase {
    const char* homePage;
    const char* pageUrl; // a page the web view shows
    bool trusted;
};

TEST(BridgeOriginHomePage, AHomePageWrittenWithEscapesIsRecognisedAsThePagesOrigin)
{
    const HomePageCase cases[] = {
        {"file:///opt/my%20games/home/index.html", "file:///opt/my%20games/home/index.html", true},
        {"file:///opt/my%20games/home/index.html", "file:///opt/my games/home/more/page.html", true},
        {"file:///opt/my games/home/index.html", "file:///opt/my%20games/home/index.html", true},
        {"file:///opt/caf%C3%A9/index.html", "file:///opt/caf\xc3\xa9/index.html", true},
        {"file:///opt/my%20games/home/index.html", "file:///opt/my%20games/index.html", false},
        {"file:///opt/my%20games/home/index.html", "file:///opt/my/home/index.html", false},
        {"https://Games.Example.com:443/my%20home/index.html", "https://games.example.com/other", true},
        {"https://games.example.com/home/", "https://GAMES.example.com:443/x?y#z", true},
        {"https://games.example.com/home/", "http://games.example.com/home/", false},
        {"https://games.example.com/home/", "https://games.example.com.evil.test/", false},
        {"https://games.example.com/home/", "file:///opt/games.example.com/index.html", false},
        {"not a url", "about:blank", false},
    };
    for (const HomePageCase& c : cases)
        EXPECT_EQ(communicatorManager::isTrustedOrigin(originOf(c.pageUrl), "/nowhere/installed", c.homePage), c.trusted)
            << c.homePage << " showing " << c.pageUrl;
}

// The home page the platform found beside the shell, when the build names none.
TEST(BridgeBundledHomePage, IsTrustedWhereverTheShellLies)
{
    if (*settings::HOME_PAGE != '\0')
        GTEST_SKIP() << "this build names its own home page";
    struct Case {
        const char* homePage;
        const char* origin;
        bool accepted;
    };
    const Case cases[] = {
        {"file:///opt/game/share/vexa-shell/home/index.html", "file:///opt/game/share/vexa-shell/home", true},
        {"file:///opt/game/share/vexa-shell/home/index.html", "file:///usr/share/vexa-shell/home", false},
        {"https://games.example/home/index.html", "https://games.example", true},
        {"", "file:///", false},
    };
    for (const Case& c : cases) {
        HeadlessOptions options;
        options.bundledHomePage = c.homePage;
        test::BootedShell shell(test::singlePagePackage(), options);
        shell.boot();
        EXPECT_EQ(communicatorManager::isTrustedOrigin(c.origin), c.accepted) << c.homePage << " from " << c.origin;
    }
}

} // namespace
} // namespace vexa
