// [AudioSource] voices on the platform's audio device, under its master volume.
#include "EngineTestSupport.h"
#include "AudioSource.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class AudioSourceTest : public ::testing::Test, public test::EngineTest {
protected:
    HeadlessAudio& device() { return platform().headlessAudio(); }
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsAVoiceWithTheSourcesSettings)
{
    auto node = engine().instantiate("prefab/Sound");
    ASSERT_TRUE(node.ok());
    auto* source = (*node)->getComponent<AudioSource>();
    ASSERT_EQ(device().voices().size(), 1u);
    auto voice = device().voices()[0];
    EXPECT_EQ(voice->filePath, engine().resources().root() + "/sounds/click.wav");
    EXPECT_TRUE(voice->playing);
    EXPECT_TRUE(voice->loop);
    EXPECT_FLOAT_EQ(voice->volume, 0.5f);
    EXPECT_TRUE(source->isPlaying());

    source->stop();
    EXPECT_FALSE(voice->playing);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, MasterVolumeReachesTheDeviceAndSourcesKeepTheirOwnVolumes)
{
    Node* node = engine().createNode("Sounds");
    auto* source = node->addComponent<AudioSource>();
    source->setClip(engine().resources().audioClip("sounds/click"));
    source->setVolume(0.8f);
    source->play();
    ASSERT_EQ(device().voices().size(), 1u);

    for (float master : {0.0f, 1.0f, 0.25f}) {
        engine().platform().audio().setMasterVolume(master);
        EXPECT_FLOAT_EQ(device().masterVolume(), master);
        EXPECT_FLOAT_EQ(device().voices()[0]->volume, 0.8f);
    }
    EXPECT_EQ(device().masterVolumeHistory(), (std::vector<float>{0.0f, 1.0f, 0.25f}));

    source->setVolume(0.3f);
    EXPECT_FLOAT_EQ(device().voices()[0]->volume, 0.3f);
    source->play();
    EXPECT_EQ(device().voices().size(), 1u) << "one voice per source";
    EXPECT_EQ(device().voices()[0]->playCount, 2);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldVoice)
{
    Node* node = engine().createNode("Sounds");
    auto* source = node->addComponent<AudioSource>();
    source->setClip(engine().resources().audioClip("sounds/click"));
    source->play();
    source->setClip(engine().resources().audioClip("sounds/only_ogg"));
    source->play();
    ASSERT_EQ(device().voices().size(), 2u);
    EXPECT_FALSE(device().voices()[0]->playing);
    EXPECT_TRUE(device().voices()[1]->playing);
    EXPECT_EQ(device().voices()[1]->filePath, engine().resources().root() + "/sounds/only_ogg.ogg");
}

} // namespace
} // namespace vexa
