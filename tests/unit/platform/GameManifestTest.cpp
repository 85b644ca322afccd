// [GameManifest] a game's vexa.json over the build's values: every field read, the
// defaults kept for what it leaves out, and every bad manifest refused with the field
// and why (the table in tests/data/manifests/bad.json, which the end-to-end tests also
// give to vexa-shell and to the packager).
#include "GameManifest.h"
#include "JsonValue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vexa {
namespace {

TEST(GameManifest, ReadsEveryFieldOverTheDefaults)
{
    const auto read = GameManifest::read(R"({
        "$schema": "../sdk/vexa.schema.json",
        "id": "com.example.star-run", "name": "Star Run", "version": "2.1.0~beta1",
        "maker": "Example Studio", "makerSite": "https://example.com",
        "homePage": null, "moreGames": "https://example.com/games",
        "device": "1920x1080@320", "icon": "art/icon.png",
        "description": "Run among the stars", "maintainer": "Example Studio <games@example.com>",
        "ads": {"network": "none", "fill": 0.5, "latencyMs": 20, "bannerId": "b-1", "interstitialId": "i-1",
                "rewardedId": "r-1", "appId": "app~1", "testDeviceId": "00112233445566778899AABBCCDDEEFF"},
        "achievements": {"welcome": "ABCDEFGHIJKLMNOPQR", "fast": "abcdefghijklmnop_-"},
        "leaderboards": {"advanced": "012345678901234567"},
        "bridge": false, "crossOriginIsolated": true
    })");
    ASSERT_TRUE(read.ok()) << read.error();
    const GameConfig& game = *read;
    EXPECT_EQ(game.id, "com.example.star-run");
    EXPECT_EQ(game.name, "Star Run");
    EXPECT_EQ(game.version, "2.1.0~beta1");
    EXPECT_EQ(game.maker, "Example Studio");
    EXPECT_EQ(game.makerSite, "https://example.com");
    EXPECT_FALSE(game.homePage.has_value());
    EXPECT_EQ(game.moreGames, "https://example.com/games");
    // The device's shape decides the orientation when none is given.
    EXPECT_EQ(game.orientation, GameOrientation::Landscape);
    EXPECT_EQ(game.screen().width, 1920);
    EXPECT_EQ(game.screen().height, 1080);
    EXPECT_FLOAT_EQ(game.screen().dpi, 320);
    EXPECT_EQ(game.icon, "art/icon.png");
    EXPECT_EQ(game.description, "Run among the stars");
    EXPECT_EQ(game.maintainer, "Example Studio <games@example.com>");
    EXPECT_EQ(game.ads.network, AdsNetworkKind::None);
    EXPECT_DOUBLE_EQ(game.ads.test.fillRate, 0.5);
    EXPECT_EQ(game.ads.test.latencyMs, 20);
    EXPECT_EQ(game.ads.bannerId, "b-1");
    EXPECT_EQ(game.ads.interstitialId, "i-1");
    EXPECT_EQ(game.ads.rewardedId, "r-1");
    EXPECT_EQ(game.ads.appId, "app~1");
    EXPECT_EQ(game.ads.testDeviceId, "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(game.achievements.welcome, "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(game.achievements.fast, "abcdefghijklmnop_-");
    EXPECT_EQ(game.achievements.beginner, GameAchievementIds{}.beginner);
    EXPECT_EQ(game.leaderboards.advanced, "012345678901234567");
    EXPECT_EQ(game.leaderboards.beginner, GameLeaderboardIds{}.beginner);
    EXPECT_FALSE(game.bridge);
    EXPECT_TRUE(game.crossOriginIsolated);
}

TEST(GameManifest, KeepsTheDefaultsOfWhatItLeavesOut)
{
    GameConfig defaults;
    defaults.name = "Built Name";
    defaults.homePage = "https://built.example.com/";
    const auto read = GameManifest::read(R"({"maker": "Someone", "orientation": "landscape"})", defaults);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->name, "Built Name");
    EXPECT_EQ(read->homePage, std::optional<std::string>("https://built.example.com/"));
    EXPECT_EQ(read->makerSite, defaults.makerSite);
    EXPECT_EQ(read->ads.network, AdsNetworkKind::Test);
    EXPECT_TRUE(read->bridge);
    EXPECT_FALSE(read->crossOriginIsolated);
    // No device: the one of the orientation.
    EXPECT_EQ(read->screen().width, 1920);
    EXPECT_EQ(read->screen().height, 1080);

    const auto empty = GameManifest::read("{}");
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_EQ(empty->screen().width, 1080);
    EXPECT_EQ(empty->screen().height, 1920);
    EXPECT_EQ(empty->name, GameConfig{}.name);
}

TEST(GameManifest, RefusesEveryBadManifestOfTheTableNamingTheFieldAndWhy)
{
    std::ifstream file(VEXA_TEST_DATA_DIR "/manifests/bad.json");
    std::stringstream text;
    text << file.rdbuf();
    const auto table = JsonValue::parse(text.str());
    ASSERT_TRUE(table.ok()) << table.error();
    const std::vector<JsonValue> cases = table->get("cases")->items();
    ASSERT_FALSE(cases.empty());
    for (const JsonValue& c : cases) {
        const std::string manifest = *c.get("text")->asString();
        const std::string says = *c.get("says")->asString();
        const auto read = GameManifest::read(manifest);
        ASSERT_FALSE(read.ok()) << manifest;
        EXPECT_EQ(read.error().rfind(says, 0), 0u) << manifest << "\n  refused with: " << read.error();
    }
}

TEST(GameManifest, NamesEveryProblemOnALineOfItsOwn)
{
    const auto read = GameManifest::read(R"({"name": "", "ads": {"fill": 2, "network": "x"}, "bridge": null})");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "name: must not be empty (got \"\")\n"
                            "ads.fill: must be a number from 0 to 1 (got 2)\n"
                            "ads.network: must be \"none\" or \"test\" (got \"x\")\n"
                            "bridge: must be true or false (got null)");
}

} // namespace
} // namespace vexa
