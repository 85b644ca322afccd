#include "AudioSource.h"
#include "ShellTestSupport.h"
#include "app/CSoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

TEST(CSoundManager, LoadsItsTwoSoundsOnItsOwnNodeAndAppliesTheSoundSetting)
{
    test::BootedShell shell;
    shell.boot();
    shell.harness->frame();
    ASSERT_NE(CSoundManager::s_oSoundManager, nullptr);
    std::vector<std::string> names;
    for (const auto& [name, source] : CSoundManager::s_aSounds) {
        names.push_back(name);
        ASSERT_NE(source->clip(), nullptr) << name << ": the file is in assets/sounds";
        EXPECT_EQ(source->clip()->file.substr(source->clip()->file.size() - name.size() - 4), name + ".wav");
        EXPECT_EQ(source->volume(), 1);
        EXPECT_EQ(source->node().name(), "SoundManager");
        EXPECT_EQ(source->node().parent(), &CSoundManager::s_oSoundManager->node());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"game_over", "press_button"}));

    CSoundManager::play("press_button");
    const auto voices = shell.platform().headlessAudio().voicesOf("press_button.wav");
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FALSE(voices[0]->loop);
    EXPECT_EQ(voices[0]->playCount, 1);

    CMain::s_bAudioActive = false;
    CSoundManager::s_oSoundManager->muteAllSounds(true);
    CSoundManager::s_oSoundManager->muteAllSounds(false);
    EXPECT_EQ(shell.platform().headlessAudio().masterVolume(), 1) << "whatever the sound setting";
}

TEST(CSoundManager, StartsSilentWhenSoundIsOffAndLeavesTheTableWhenItGoes)
{
    test::BootedShell shell;
    shell.boot();
    CMain::s_bAudioActive = false;
    shell.harness->frame();
    EXPECT_EQ(shell.platform().headlessAudio().masterVolume(), 0);
    shell.engine().destroy(CSoundManager::s_oSoundManager->node());
    shell.harness->frame();
    EXPECT_EQ(CSoundManager::s_oSoundManager, nullptr);
    EXPECT_TRUE(CSoundManager::s_aSounds.empty());
    CSoundManager::play("press_button"); // nothing to play, nothing dangling
}

} // namespace
} // namespace vexa
