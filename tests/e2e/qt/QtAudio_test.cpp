// Every voice plays at its own volume times the master volume, voices made before and
// after a change of the master alike. The sound module is opened at the first voice, and
// a shell whose module is missing or broken plays silent, saying so once.
#include "QtAudio.h"
#include "QtLog.h"
#include "QtMultimediaAudio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vexa {
namespace {

// A tenth of a second of silence, 16-bit mono at 8 kHz.
void writeWav(const std::string& path)
{
    const std::uint32_t samples = 800, rate = 8000, bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    const std::string silence(bytes, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// A clip in a folder of its own, and the backend's log and trace lines while it lives.
class QtAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        clip = m_dir.filePath("click.wav").toStdString();
        writeWav(clip);
        setQtLogFallback([this](std::string_view line) { lines.emplace_back(line); });
        QtTrace::setEnabled(true);
    }
    void TearDown() override
    {
        QtTrace::setEnabled(false);
        setQtLogFallback({});
    }
    std::string file(const char* name) const { return m_dir.filePath(name).toStdString(); }
    std::vector<std::string> linesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

    std::string clip;
    std::vector<std::string> lines;

private:
    QTemporaryDir m_dir;
};

TEST_F(QtAudioTest, VoicesPlayAtTheirVolumeTimesTheMaster)
{
    QtMultimediaDevice device;
    auto loud = device.createVoice(clip);
    auto quiet = device.createVoice(clip);
    ASSERT_TRUE(loud && quiet);
    quiet->setVolume(0.5f);
    auto* loudVoice = static_cast<QtMultimediaVoice*>(loud.get());
    auto* quietVoice = static_cast<QtMultimediaVoice*>(quiet.get());
    EXPECT_FLOAT_EQ(loudVoice->outputVolume(), 1.0f);
    EXPECT_FLOAT_EQ(quietVoice->outputVolume(), 0.5f);

    const struct {
        float master;
        float loud, quiet;
    } cases[] = {{0.5f, 0.5f, 0.25f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.5f}, {2.0f, 1.0f, 0.5f}};
    for (const auto& c : cases) {
        device.setMasterVolume(c.master);
        EXPECT_FLOAT_EQ(loudVoice->outputVolume(), c.loud) << c.master;
        EXPECT_FLOAT_EQ(quietVoice->outputVolume(), c.quiet) << c.master;
    }

    device.setMasterVolume(0.25f);
    auto later = device.createVoice(clip);
    ASSERT_TRUE(later);
    EXPECT_FLOAT_EQ(static_cast<QtMultimediaVoice*>(later.get())->outputVolume(), 0.25f);
    // A voice gone is forgotten: the next change must not touch it.
    quiet.reset();
    device.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(loudVoice->outputVolume(), 0.5f);
}

TEST_F(QtAudioTest, TheModuleOpensAtTheFirstVoiceUnderTheMasterSetBefore)
{
    QtAudioDevice device(QStringLiteral(VEXA_AUDIO_MODULE_PATH));
    device.setMasterVolume(0.5f);
    device.setMasterVolume(0.0f);
    EXPECT_FALSE(device.moduleOpen());
    // The master's changes are traced before any sound, as a rewarded video's silence is.
    EXPECT_EQ(linesWith("setMasterVolume").size(), 2u);
    // A clip that is not there is not a reason to open the module.
    EXPECT_EQ(device.createVoice(file("missing.wav")), nullptr);
    EXPECT_EQ(linesWith("QtAudio: no sound file " + file("missing.wav")).size(), 1u);
    EXPECT_FALSE(device.moduleOpen());

    auto voice = device.createVoice(clip);
    ASSERT_TRUE(voice);
    ASSERT_TRUE(device.moduleOpen());
    EXPECT_EQ(linesWith("sound module " VEXA_AUDIO_MODULE_PATH).size(), 1u);
    EXPECT_EQ(device.masterVolume(), 0.0f);
    // The module's voice, under the master given before it was open, and every later one.
    auto* played = static_cast<QtMultimediaVoice*>(voice.get());
    EXPECT_FLOAT_EQ(played->outputVolume(), 0.0f);
    device.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(played->outputVolume(), 0.5f);
    ASSERT_TRUE(device.createVoice(clip));
    EXPECT_EQ(linesWith("sound module").size(), 1u);
    EXPECT_TRUE(linesWith("without sound").empty());
}

TEST_F(QtAudioTest, WithoutAWorkingModuleTheGameIsSilentAndSaysWhyOnce)
{
    std::ofstream(file("garbage.so")) << "not a library";
    const struct {
        const char* name;
        QString module;
        std::string why; // in the line
    } cases[] = {
        {"none built", QString(), "this shell has no sound module"},
        {"not there", QString::fromStdString(file("absent.so")), file("absent.so")},
        {"not a library", QString::fromStdString(file("garbage.so")), file("garbage.so")},
        {"no entry point", QStringLiteral(VEXA_NOT_A_SOUND_MODULE_PATH), "vexaMakeAudioDevice"},
    };
    for (const auto& c : cases) {
        lines.clear();
        QtAudioDevice device(c.module);
        device.setMasterVolume(0.25f);
        for (int i = 0; i < 2; ++i) {
            auto voice = device.createVoice(clip);
            ASSERT_TRUE(voice) << c.name;
            voice->setLoop(true);
            voice->play();
            EXPECT_FALSE(voice->isPlaying()) << c.name;
        }
        EXPECT_FALSE(device.moduleOpen()) << c.name;
        EXPECT_EQ(device.masterVolume(), 0.25f) << c.name;
        const auto said = linesWith("QtAudio: the game plays without sound: ");
        ASSERT_EQ(said.size(), 1u) << c.name;
        EXPECT_NE(said[0].find(c.why), std::string::npos) << c.name << ": " << said[0];
        EXPECT_EQ(device.createVoice(file("missing.wav")), nullptr) << c.name;
    }
}

} // namespace
} // namespace vexa
