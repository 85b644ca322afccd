// vexa-shell's command line: what each option gives, the defaults, and the message for
// every refusal.
#include "ShellCommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vexa {
namespace {

class ShellCommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(QDir(m_tmp.path()).mkpath("games/racer"));
        ASSERT_TRUE(QDir(m_tmp.path()).mkpath("other/racer"));
        ASSERT_TRUE(QFile::link(path("games/racer"), path("racer-link")));
        ASSERT_TRUE(write(path("notes.txt"), ""));
    }

    QString path(const QString& relative) const { return QDir(m_tmp.path()).filePath(relative); }

    static bool write(const QString& fileName, const QByteArray& text)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    static ShellCommandLine parse(QStringList arguments)
    {
        arguments.prepend("vexa-shell");
        return ShellCommandLine::parse(arguments, kAppData);
    }

    static inline const QString kAppData = QStringLiteral("/home/player/.local/share/Vexa/vexa-shell");
    QTemporaryDir m_tmp;
};

TEST_F(ShellCommandLineTest, WithoutOptionsTheDemoRunsInItsOwnDataFolder)
{
    const ShellCommandLine line = parse({});
    ASSERT_EQ(line.action, ShellCommandLine::Action::Run) << line.refusal;
    EXPECT_EQ(line.options.platform.gameDir, "");
    EXPECT_EQ(line.options.platform.dataDir, (kAppData + "/games/demo").toStdString());
    EXPECT_FALSE(line.options.runForSeconds);
    EXPECT_TRUE(line.options.script.empty());
    EXPECT_TRUE(line.options.screenshotFile.isEmpty());
    EXPECT_EQ(line.options.platform.width, 0);
    EXPECT_EQ(line.options.gpu, WebEngineGpu::Auto);
    EXPECT_FALSE(line.options.trace);
    EXPECT_FALSE(line.options.verbose);
    EXPECT_FALSE(line.options.perfOverlay);
}

TEST_F(ShellCommandLineTest, EveryOptionReachesTheShell)
{
    const QString script = path("events.txt");
    ASSERT_TRUE(write(script, "1 tap 10 20  # the play button\n2 quit\n"));
    const ShellCommandLine line =
        parse({"--game=" + path("games/racer"), "--data-dir", path("data"), "--device", "320x480@160",
               "--run-for=2.5", "--script", script, "--screenshot", path("shot.png"), "--gpu", "off", "--trace",
               "--verbose", "--perf-overlay", "--ads-fill", "0.25", "--ads-latency-ms", "0", "--ads-seed",
               "4294967295", "--ads-auto-close-ms", "750", "--ads-no-reward"});
    ASSERT_EQ(line.action, ShellCommandLine::Action::Run) << line.refusal;
    const ShellOptions& options = line.options;
    EXPECT_EQ(options.platform.gameDir, path("games/racer").toStdString());
    EXPECT_EQ(options.platform.dataDir, path("data").toStdString());
    EXPECT_EQ(options.platform.width, 320);
    EXPECT_EQ(options.platform.height, 480);
    EXPECT_FLOAT_EQ(options.platform.dpi, 160);
    ASSERT_TRUE(options.runForSeconds);
    EXPECT_DOUBLE_EQ(*options.runForSeconds, 2.5);
    ASSERT_EQ(options.script.size(), 2u);
    EXPECT_EQ(options.script[0].x, 10);
    EXPECT_EQ(options.screenshotFile, path("shot.png"));
    EXPECT_EQ(options.gpu, WebEngineGpu::Off);
    EXPECT_TRUE(options.trace);
    EXPECT_TRUE(options.verbose);
    EXPECT_TRUE(options.perfOverlay);
    EXPECT_DOUBLE_EQ(options.platform.game.ads.test.fillRate, 0.25);
    EXPECT_EQ(options.platform.game.ads.test.latencyMs, 0);
    EXPECT_EQ(options.platform.game.ads.test.seed, 4294967295u);
    EXPECT_EQ(options.platform.game.ads.test.autoCloseMs, 750);
    EXPECT_FALSE(options.platform.game.ads.test.grantReward);
    // Without the ad options: every load fills, ads wait for their close button, rewards are granted.
    const SimulatedAdsConfig plain = parse({}).options.platform.game.ads.test;
    EXPECT_DOUBLE_EQ(plain.fillRate, 1);
    EXPECT_LT(plain.autoCloseMs, 0);
    EXPECT_TRUE(plain.grantReward);
}

TEST_F(ShellCommandLineTest, EachGameHasADataFolderOfItsOwnWhateverItIsCalledBy)
{
    const std::string racer = parse({"--game", path("games/racer")}).options.platform.dataDir;
    EXPECT_TRUE(racer.starts_with((kAppData + "/games/racer-").toStdString())) << racer;
    EXPECT_EQ(racer.size(), (kAppData + "/games/racer-").size() + 8) << racer;
    // The same folder given bare, through a link, or with a detour: the same data folder.
    EXPECT_EQ(parse({path("games/racer")}).options.platform.dataDir, racer);
    EXPECT_EQ(parse({path("racer-link")}).options.platform.dataDir, racer);
    EXPECT_EQ(parse({path("other/../games/racer/")}).options.platform.dataDir, racer);
    EXPECT_EQ(parse({path("racer-link")}).options.platform.gameDir, path("games/racer").toStdString());
    // Another game of the same name elsewhere: another folder.
    const std::string other = parse({path("other/racer")}).options.platform.dataDir;
    EXPECT_TRUE(other.starts_with((kAppData + "/games/racer-").toStdString())) << other;
    EXPECT_NE(other, racer);
}

TEST_F(ShellCommandLineTest, HelpAndVersionAreAskedFor)
{
    EXPECT_EQ(parse({"--help"}).action, ShellCommandLine::Action::ShowHelp);
    EXPECT_EQ(parse({"-h"}).action, ShellCommandLine::Action::ShowHelp);
    EXPECT_EQ(parse({"--version"}).action, ShellCommandLine::Action::ShowVersion);
    const std::string help = ShellCommandLine::help(kAppData);
    // The defaults, where they are, the script format and the exit statuses.
    for (const char* expected :
         {"Default: the demo game built into vexa-shell.", "Default: a folder of the game's own",
          "<app data>/games/<name>-<hash>", "Here <app data> is /home/player/.local/share/Vexa/vexa-shell.",
          "else 1080x1920@420 (1920x1080@420 for a landscape game)", "Default: run until the window is closed",
          "3          screenshot    a.png         # the window",
          "3          press         but_negate", "\"SCRIPT press NODE FAILED: \"", "\n  3  the game could not be installed",
          "\n  4  the game is already running", "\n  2  a bad command line", "\n  1  a screenshot"})
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
    // The screen limits --device refuses beyond, as the parser has them.
    for (const std::string& expected :
         {"At most " + std::to_string(kMaxScreenSide) + " pixels a side and " + std::to_string(kMaxScreenPixels) +
              " in all",
          "DPI from " + std::to_string(static_cast<int>(kMinDpi)) + " to " + std::to_string(static_cast<int>(kMaxDpi))})
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
}

TEST_F(ShellCommandLineTest, ABadCommandLineIsRefusedWithWhatIsWrong)
{
    const struct {
        QStringList arguments;
        std::string refusal; // after the temporary folder's path is put back as "TMP"
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'. See vexa-shell --help."},
        {{"--game"}, "Missing value after '--game'. See vexa-shell --help."},
        {{"--game="}, "--game needs a folder, e.g. --game path/to/game"},
        {{"--game", ""}, "--game needs a folder, e.g. --game path/to/game"},
        {{"TMP/nowhere"}, "the game folder TMP/nowhere is missing"},
        {{"--game", "TMP/notes.txt"}, "the game folder TMP/notes.txt is a file, not a folder"},
        {{"--data-dir", "--trace"},
         "Missing value after '--data-dir': it wants DIR, not the option --trace. See vexa-shell --help."},
        {{"--trace", "--game", "--data-dir", "TMP/data"},
         "Missing value after '--game': it wants DIR, not the option --data-dir. See vexa-shell --help."},
        {{"--nmae", "x"}, "Unknown option 'nmae'. See vexa-shell --help."},
        {{"TMP/games/racer", "TMP/other/racer"},
         "two games given (TMP/games/racer and TMP/other/racer): give one folder. See vexa-shell --help."},
        {{"--game", "TMP/games/racer", "TMP/other/racer"},
         "two games given (--game TMP/games/racer and TMP/other/racer): give one folder. See vexa-shell --help."},
        {{"--game", "TMP/games/racer", "--game", "TMP/other/racer"},
         "two games given (--game TMP/games/racer and --game TMP/other/racer): give one folder. See vexa-shell --help."},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--window-title="}, "--window-title needs a name, e.g. --window-title \"My Game\""},
        {{"--window-title", "   "}, "--window-title needs a name, e.g. --window-title \"My Game\""},
        {{"--device", "big"},
         "--device wants WIDTHxHEIGHT@DPI, e.g. 1080x1920@420, sides up to 16384 pixels, 33554432 pixels in all, "
         "DPI from 40 to 800"},
        {{"--device", "100000x100000@1"},
         "--device wants WIDTHxHEIGHT@DPI, e.g. 1080x1920@420, sides up to 16384 pixels, 33554432 pixels in all, "
         "DPI from 40 to 800"},
        {{"--run-for", "-1"}, "--run-for: the time must not be negative (got -1)"},
        {{"--run-for=soon"}, "--run-for wants a number of seconds, e.g. --run-for 8 (got \"soon\")"},
        {{"--run-for", "inf"}, "--run-for wants a number of seconds, e.g. --run-for 8 (got \"inf\")"},
        {{"--run-for", "1e12"}, "--run-for: at most 2147483 seconds"},
        {{"--script", "TMP/none.txt"}, "--script: cannot read TMP/none.txt: No such file or directory"},
        {{"--screenshot="}, "--screenshot needs a file name"},
        {{"--screenshot", "TMP/no-folder/shot.png"},
         "--screenshot: cannot write TMP/no-folder/shot.png: No such file or directory"},
        {{"--screenshot", "TMP/games"}, "--screenshot: cannot write TMP/games: it is a folder"},
        {{"--gpu", "fast"}, "--gpu wants auto, off or force"},
        {{"--ads", "real"}, "--ads wants none or test (got \"real\")"},
        {{"--ads-fill", "1.5"}, "--ads-fill wants a rate from 0 to 1, e.g. --ads-fill 0.5 (got \"1.5\")"},
        {{"--ads-fill", "nan"}, "--ads-fill wants a rate from 0 to 1, e.g. --ads-fill 0.5 (got \"nan\")"},
        {{"--ads-latency-ms", "-5"}, "--ads-latency-ms wants milliseconds, 0 or more (got \"-5\")"},
        {{"--ads-auto-close-ms", "soon"}, "--ads-auto-close-ms wants milliseconds, 0 or more (got \"soon\")"},
        {{"--ads-seed", "-1"}, "--ads-seed wants a whole number from 0 to 4294967295 (got \"-1\")"},
        {{"--watch"}, "--watch needs a game folder (--game DIR): the demo built in has none to watch"},
        {{"--devtools-port", "0"}, "--devtools-port wants a port from 1 to 65535 (got \"0\")"},
        {{"--devtools-port", "65536"}, "--devtools-port wants a port from 1 to 65535 (got \"65536\")"},
        {{"--devtools-port", "--devtools"},
         "Missing value after '--devtools-port': it wants PORT, not the option --devtools. See vexa-shell --help."},
    };
    const std::string tmp = m_tmp.path().toStdString();
    for (const auto& c : cases) {
        QStringList arguments = c.arguments;
        arguments.replaceInStrings("TMP", m_tmp.path());
        const ShellCommandLine line = parse(arguments);
        std::string refusal = line.refusal;
        for (std::size_t at; (at = refusal.find(tmp)) != std::string::npos;)
            refusal.replace(at, tmp.size(), "TMP");
        EXPECT_EQ(line.action, ShellCommandLine::Action::Refuse) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(refusal, c.refusal) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(ShellCommandLineTest, DevToolsAreOffUnlessAskedFor)
{
    const struct {
        QStringList arguments;
        bool keys;
        int port;
    } cases[] = {{{}, false, 0}, {{"--devtools"}, true, 0}, {{"--devtools-port", "9222"}, true, 9222}};
    for (const auto& c : cases) {
        const ShellCommandLine line = parse(c.arguments);
        ASSERT_EQ(line.action, ShellCommandLine::Action::Run) << line.refusal;
        EXPECT_EQ(line.options.devTools, c.keys) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.options.platform.developerKeys.devTools, c.keys) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.options.platform.developerKeys.reload, c.keys) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.options.devToolsPort, c.port) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(ShellCommandLineTest, WatchingAGameGivesTheReloadKeysButNotDevTools)
{
    const ShellCommandLine line = parse({"--watch", path("games/racer")});
    ASSERT_EQ(line.action, ShellCommandLine::Action::Run) << line.refusal;
    EXPECT_TRUE(line.options.watch);
    EXPECT_TRUE(line.options.platform.watchGameFolder);
    EXPECT_TRUE(line.options.platform.developerKeys.reload);
    EXPECT_FALSE(line.options.platform.developerKeys.devTools);
    EXPECT_FALSE(parse({path("games/racer")}).options.platform.watchGameFolder);
}

TEST_F(ShellCommandLineTest, AValueThatLooksLikeAnOptionIsTakenWhenWrittenWithEquals)
{
    const ShellCommandLine line = parse({"--window-title=--trace"});
    ASSERT_EQ(line.action, ShellCommandLine::Action::Run) << line.refusal;
    EXPECT_EQ(line.options.windowTitle, "--trace");
    EXPECT_FALSE(line.options.trace);
}

TEST_F(ShellCommandLineTest, TheGamesManifestSetsTheRunAndTheOptionsOverrideIt)
{
    ASSERT_TRUE(write(path("games/racer/vexa.json"),
                      R"({"name": "Racer", "homePage": null, "ads": {"network": "none", "fill": 0.5},
                          "device": "720x1280@320"})"));
    const ShellCommandLine manifest = parse({path("games/racer")});
    ASSERT_EQ(manifest.action, ShellCommandLine::Action::Run) << manifest.refusal;
    const GameConfig& game = manifest.options.platform.game;
    EXPECT_EQ(game.name, "Racer");
    EXPECT_EQ(manifest.options.windowTitle, "Racer");
    EXPECT_FALSE(game.homePage);
    EXPECT_EQ(game.ads.network, AdsNetworkKind::None);
    EXPECT_DOUBLE_EQ(game.ads.test.fillRate, 0.5);
    EXPECT_EQ(game.screen().width, 720);
    // No --device: the platform shows the game's screen.
    EXPECT_EQ(manifest.options.platform.width, 0);
    EXPECT_FALSE(manifest.options.platform.desktopScreen);

    const ShellCommandLine overridden = parse({path("games/racer"), "--window-title", "Racer (test)", "--ads", "test",
                                               "--ads-fill", "1", "--device", "1080x1920"});
    ASSERT_EQ(overridden.action, ShellCommandLine::Action::Run) << overridden.refusal;
    EXPECT_EQ(overridden.options.windowTitle, "Racer (test)");
    EXPECT_EQ(overridden.options.platform.game.ads.network, AdsNetworkKind::Test);
    EXPECT_DOUBLE_EQ(overridden.options.platform.game.ads.test.fillRate, 1);
    EXPECT_EQ(overridden.options.platform.width, 1080);
    // A size without DPI keeps the game's.
    EXPECT_FLOAT_EQ(overridden.options.platform.dpi, 320);
    EXPECT_TRUE(parse({path("games/racer"), "--device", "desktop"}).options.platform.desktopScreen);

    // Without a manifest: the build's values.
    const ShellCommandLine plain = parse({path("other/racer")});
    EXPECT_EQ(plain.options.platform.game.name, GameConfig{}.name);
    EXPECT_EQ(plain.options.windowTitle.toStdString(), GameConfig{}.name);
}

TEST_F(ShellCommandLineTest, ABadManifestIsRefusedNamingTheFileTheFieldAndWhy)
{
    ASSERT_TRUE(write(path("games/racer/vexa.json"), R"({"name": "", "ads": {"network": "admob"}})"));
    const ShellCommandLine line = parse({path("games/racer")});
    EXPECT_EQ(line.action, ShellCommandLine::Action::Refuse);
    const std::string file = path("games/racer/vexa.json").toStdString();
    EXPECT_EQ(line.refusal, file + ": name: must not be empty (got \"\")\n" + file +
                                ": ads.network: must be \"none\" or \"test\" (got \"admob\")");
}

TEST_F(ShellCommandLineTest, AScriptWithABadLineIsRefusedWithItsLine)
{
    const QString script = path("events.txt");
    ASSERT_TRUE(write(script, "1 back\n2 jump\n"));
    const ShellCommandLine line = parse({"--script", script});
    EXPECT_EQ(line.action, ShellCommandLine::Action::Refuse);
    EXPECT_EQ(line.refusal, "--script " + script.toStdString() + ": line 2: unknown event \"jump\"");
}

} // namespace
} // namespace vexa
