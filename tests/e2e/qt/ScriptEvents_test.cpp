// The --script file format and the --device option of vexa-shell.
#include "ScriptEvents.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using Kind = ScriptEvent::Kind;

TEST(ScriptEvents, ReadsEveryEventWithItsTimeAndArguments)
{
    const ScriptParse parsed = parseScript("# a comment\n"
                                           "\n"
                                           "0.5 tap 540 1700\n"
                                           "1   back\n"
                                           "1   focus-lost\n"
                                           "2.25 focus-gained\n"
                                           "3 resize 1920x1080\n"
                                           "4 screenshot out/shot.png\n"
                                           "5 quit\n"
                                           "6 wait-shown\n"
                                           "0.5 marker 100 200\n"
                                           "0 tap 100 200\n"
                                           "1 press but_negate\n"
                                           "0 press MenuConfigPanel/general_panel/Audio\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.events.size(), 12u);
    const Kind kinds[] = {Kind::Tap,  Kind::Back,      Kind::FocusLost, Kind::FocusGained,
                          Kind::Resize, Kind::Screenshot, Kind::Quit,      Kind::WaitShown,
                          Kind::Marker, Kind::Tap,        Kind::Press,     Kind::Press};
    // After a wait (a press waits too) the times count from its end, so they may start again from 0.
    const double times[] = {0.5, 1, 1, 2.25, 3, 4, 5, 6, 0.5, 0, 1, 0};
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(parsed.events[i].kind, kinds[i]) << i;
        EXPECT_DOUBLE_EQ(parsed.events[i].seconds, times[i]) << i;
    }
    EXPECT_EQ(parsed.events[0].x, 540);
    EXPECT_EQ(parsed.events[0].y, 1700);
    EXPECT_EQ(parsed.events[4].x, 1920);
    EXPECT_EQ(parsed.events[4].y, 1080);
    EXPECT_EQ(parsed.events[5].file, "out/shot.png");
    EXPECT_EQ(parsed.events[8].x, 100);
    EXPECT_EQ(parsed.events[8].y, 200);
    EXPECT_EQ(parsed.events[10].node, "but_negate");
    EXPECT_EQ(parsed.events[11].node, "MenuConfigPanel/general_panel/Audio");
    EXPECT_EQ(parsed.events[0].line, 3);
}

TEST(ScriptEvents, RejectsABadLineAndSaysWhichOne)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"soon back\n", "line 1: the time \"soon\" is not a number of seconds"},
        {"-1 back\n", "line 1: the time \"-1\" is not a number of seconds"},
        {"2 back\n1 back\n", "line 2: the time goes backwards"},
        {"1\n", "line 1: no event after the time"},
        {"1 jump\n", "line 1: unknown event \"jump\""},
        {"1 tap 10\n", "line 1: tap needs two whole numbers: x y"},
        {"1 tap 10 ten\n", "line 1: tap needs two whole numbers: x y"},
        {"1 back now\n", "line 1: back takes no arguments"},
        {"1 wait-shown 2\n", "line 1: wait-shown takes no arguments"},
        {"1 marker 10\n", "line 1: marker needs two whole numbers: x y"},
        {"1 tap 5 5\n0.5 tap 5 5\n", "line 2: the time goes backwards"},
        {"1 resize 1920*1080\n",
         "line 1: resize needs a size: WIDTHxHEIGHT, sides up to 16384 pixels, 33554432 pixels in all"},
        {"1 resize 16385x100\n",
         "line 1: resize needs a size: WIDTHxHEIGHT, sides up to 16384 pixels, 33554432 pixels in all"},
        {"1 resize 8192x4097\n",
         "line 1: resize needs a size: WIDTHxHEIGHT, sides up to 16384 pixels, 33554432 pixels in all"},
        {"1 resize 0x1080\n",
         "line 1: resize needs a size: WIDTHxHEIGHT, sides up to 16384 pixels, 33554432 pixels in all"},
        {"1 screenshot\n", "line 1: screenshot needs one file name"},
        {"1 press\n", "line 1: press needs one node: a name, or names joined by /"},
        {"1 press Exit Credits\n", "line 1: press needs one node: a name, or names joined by /"},
        {"1 press general_panel//Audio\n", "line 1: press needs one node: a name, or names joined by /"},
        {"1 press /Audio\n", "line 1: press needs one node: a name, or names joined by /"},
        {"1 press general_panel/\n", "line 1: press needs one node: a name, or names joined by /"},
        {"1 tap-css 10\n", "line 1: tap-css needs two whole numbers: x y"},
        {"1 eval\n", "line 1: eval needs JavaScript: the rest of the line"},
        {"1 expect   \n", "line 1: expect needs JavaScript: the rest of the line"},
        {"1 wait-log\n", "line 1: wait-log needs a regular expression, then seconds if not 10"},
    };
    for (const auto& c : cases) {
        const ScriptParse parsed = parseScript(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        EXPECT_TRUE(parsed.events.empty()) << c.text;
    }
}

TEST(ScriptEvents, ACommentMayFollowAnEvent)
{
    const ScriptParse parsed = parseScript("1 tap 540 1700 # the play button\n"
                                           "2 screenshot menu.png #menu\n"
                                           "  # indented, on its own\n"
                                           "3 quit#not a comment: no space before it\n");
    EXPECT_EQ(parsed.error, "line 4: unknown event \"quit#not\"");
    const ScriptParse kept = parseScript("1 tap 540 1700 # the play button\n"
                                         "2 screenshot menu.png #menu\n"
                                         "  # indented, on its own\n");
    ASSERT_EQ(kept.error, "");
    ASSERT_EQ(kept.events.size(), 2u);
    EXPECT_EQ(kept.events[0].y, 1700);
    EXPECT_EQ(kept.events[1].file, "menu.png");
}

TEST(ScriptEvents, PageEventsTakeTheRestOfTheLine)
{
    const ScriptParse parsed = parseScript("0 tap-css 205 650\n"
                                           "0 eval  game.score  =  #private.x + 1 # kept, JS may hold #\n"
                                           "0 expect document.title === 'Level 2'\n"
                                           "0 wait-log ^CONSOLE .*score (1|2)$\n"
                                           "0 wait-log saved   game 2.5\n"
                                           "0 wait-log level 3\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.events.size(), 6u);
    EXPECT_EQ(parsed.events[0].kind, Kind::TapCss);
    EXPECT_EQ(parsed.events[0].x, 205);
    EXPECT_EQ(parsed.events[0].y, 650);
    EXPECT_EQ(parsed.events[1].kind, Kind::Eval);
    EXPECT_EQ(parsed.events[1].text, "game.score  =  #private.x + 1 # kept, JS may hold #");
    EXPECT_EQ(parsed.events[2].kind, Kind::Expect);
    EXPECT_EQ(parsed.events[2].text, "document.title === 'Level 2'");
    EXPECT_EQ(parsed.events[3].kind, Kind::WaitLog);
    EXPECT_EQ(parsed.events[3].text, "^CONSOLE .*score (1|2)$");
    EXPECT_DOUBLE_EQ(parsed.events[3].timeoutSeconds, ScriptEvent::kDefaultWaitLogSeconds);
    // A last word that is a number is the time limit.
    EXPECT_EQ(parsed.events[4].text, "saved   game");
    EXPECT_DOUBLE_EQ(parsed.events[4].timeoutSeconds, 2.5);
    EXPECT_EQ(parsed.events[5].text, "level");
    EXPECT_DOUBLE_EQ(parsed.events[5].timeoutSeconds, 3);
    // The times after eval, expect and wait-log count from their end.
    EXPECT_DOUBLE_EQ(parsed.events[1].seconds, 0);
    EXPECT_EQ(parseScript("1 eval 1\n0 back\n").error, "");
    EXPECT_EQ(parseScript("1 wait-log (unclosed\n").error.rfind("line 1: wait-log: \"(unclosed\" is not a regular expression", 0),
              0u);
}

TEST(ScriptEvents, DeviceIsPixelsAndAnOptionalDpi)
{
    const struct {
        const char* text;
        bool ok;
        int width, height;
        float dpi;
    } cases[] = {
        {"1080x1920@420", true, 1080, 1920, 420},
        {"1920x1080@160.5", true, 1920, 1080, 160.5f},
        {"720x1280", true, 720, 1280, 300}, // the DPI given before stays
        {"1080x1920@", false, 0, 0, 300},
        {"1080x1920@0", false, 0, 0, 300},
        {"1080by1920", false, 0, 0, 300},
        {"x1920@420", false, 0, 0, 300},
        // The largest screens, and one pixel more.
        {"16384x2048@420", true, 16384, 2048, 420},
        {"2048x16384", true, 2048, 16384, 300},
        {"7680x4320@420", true, 7680, 4320, 420},
        {"16385x100@420", false, 0, 0, 300},
        {"100x16385", false, 0, 0, 300},
        {"8192x4097@420", false, 0, 0, 300},
        {"100000x100000@1", false, 0, 0, 300},
        {"50000x50000@420", false, 0, 0, 300},
        {"4294967297x1", false, 0, 0, 300},
        // DPI from 40 to 800, where the web engine's zoom of 0.25 to 5 reaches.
        {"1080x1920@40", true, 1080, 1920, 40},
        {"1080x1920@800", true, 1080, 1920, 800},
        {"1080x1920@39.9", false, 0, 0, 300},
        {"1080x1920@800.5", false, 0, 0, 300},
        {"1080x1920@1e30", false, 0, 0, 300},
    };
    for (const auto& c : cases) {
        int width = 0, height = 0;
        float dpi = 300;
        EXPECT_EQ(parseDevice(c.text, width, height, dpi), c.ok) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
        EXPECT_FLOAT_EQ(dpi, c.dpi) << c.text;
    }
}

} // namespace
} // namespace vexa
