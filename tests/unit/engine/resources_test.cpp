// [Resources] resources by path under the assets folder.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class ResourcesTest : public ::testing::Test, public test::EngineTest {
protected:
    Resources& resources() { return engine().resources(); }
};

TEST_F(ResourcesTest, SpriteSizeComesFromThePngHeaderAndIsLoadedOnce)
{
    auto sprite = resources().sprite("sprites/box_200x100");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->widthPixels, 200);
    EXPECT_EQ(sprite->heightPixels, 100);
    EXPECT_EQ(sprite->sizeInUnits(), (Vec2{2, 1}));
    EXPECT_EQ(sprite->path, "sprites/box_200x100");
    EXPECT_EQ(sprite->file, resources().root() + "/sprites/box_200x100.png");
    std::size_t loaded = resources().loadedCount();
    EXPECT_EQ(resources().sprite("sprites/box_200x100"), sprite);
    EXPECT_EQ(resources().loadedCount(), loaded);
}

TEST_F(ResourcesTest, MissingOrUnreadableResourceIsNullWithOneLogLine)
{
    struct Case {
        const char* name;
        std::function<bool(Resources&)> loadsNull;
        const char* path;
    };
    const Case cases[] = {
        {"missing sprite", [](Resources& r) { return r.sprite("sprites/none") == nullptr; }, "sprites/none"},
        {"not a png", [](Resources& r) { return r.sprite("sprites/not_a_png") == nullptr; }, "sprites/not_a_png"},
        {"missing font", [](Resources& r) { return r.font("fonts/none") == nullptr; }, "fonts/none"},
        {"missing material", [](Resources& r) { return r.material("shaders/none") == nullptr; }, "shaders/none"},
        {"material without a shader", [](Resources& r) { return r.material("shaders/no_shader") == nullptr; },
         "shaders/no_shader"},
        {"missing clip", [](Resources& r) { return r.audioClip("sounds/none") == nullptr; }, "sounds/none"},
        {"missing json", [](Resources& r) { return !r.json("prefab/none").ok(); }, "prefab/none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.clearLog();
        std::size_t loaded = resources().loadedCount();
        EXPECT_TRUE(c.loadsNull(resources()));
        EXPECT_EQ(harness.logLines().size(), 1u);
        EXPECT_EQ(harness.countLogLinesContaining(c.path), 1);
        EXPECT_EQ(resources().loadedCount(), loaded);
    }
}

TEST_F(ResourcesTest, AFileThePlatformCannotReadIsNullWithItsReasonLogged)
{
    // Resources go through the platform's file operations, like every other read of the shell.
    struct Case {
        const char* file;
        std::function<bool(Resources&)> loadsNull;
    };
    const Case cases[] = {
        {"sprites/box_200x100.png", [](Resources& r) { return r.sprite("sprites/box_200x100") == nullptr; }},
        {"shaders/saturation.json", [](Resources& r) { return r.material("shaders/saturation") == nullptr; }},
        {"prefab/Panel.json", [](Resources& r) { return !r.json("prefab/Panel").ok(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform().headlessFiles().failReadsOf(resources().root() + "/" + c.file);
        harness.clearLog();
        EXPECT_TRUE(c.loadsNull(resources()));
        EXPECT_EQ(harness.countLogLinesContaining("injected read failure"), 1);
    }
    platform().headlessFiles().clearFailures();
    EXPECT_NE(resources().sprite("sprites/box_200x100"), nullptr) << "a failed read is not remembered";
}

TEST_F(ResourcesTest, MaterialNamesItsShaderAndParameters)
{
    auto material = resources().material("shaders/saturation");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shader, "saturation");
    ASSERT_EQ(material->parameters.size(), 1u);
    EXPECT_FLOAT_EQ(material->parameters.at("amount"), 0.2f);
}

TEST_F(ResourcesTest, AudioClipIsTheFirstOfWavOggMp3)
{
    struct Case {
        const char* path;
        const char* file;
    };
    for (Case c : {Case{"sounds/click", "/sounds/click.wav"}, Case{"sounds/only_ogg", "/sounds/only_ogg.ogg"}}) {
        SCOPED_TRACE(c.path);
        auto clip = resources().audioClip(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->file, resources().root() + c.file);
    }
}

TEST_F(ResourcesTest, FontIsFoundByPath)
{
    auto font = resources().font("fonts/arial");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->file, resources().root() + "/fonts/arial.ttf");
}

} // namespace
} // namespace vexa
