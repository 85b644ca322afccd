// Every voice plays at its own volume times the master volume, voices made before and
// after a change of the master alike.
#include "QtAudio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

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

TEST(QtAudio, VoicesPlayAtTheirVolumeTimesTheMaster)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string clip = dir.filePath("click.wav").toStdString();
    writeWav(clip);

    QtAudioDevice device;
    auto loud = device.createVoice(clip);
    auto quiet = device.createVoice(clip);
    ASSERT_TRUE(loud && quiet);
    quiet->setVolume(0.5f);
    auto* loudVoice = static_cast<QtAudioVoice*>(loud.get());
    auto* quietVoice = static_cast<QtAudioVoice*>(quiet.get());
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
    EXPECT_FLOAT_EQ(static_cast<QtAudioVoice*>(later.get())->outputVolume(), 0.25f);
    // A voice gone is forgotten: the next change must not touch it.
    quiet.reset();
    device.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(loudVoice->outputVolume(), 0.5f);
}

TEST(QtAudio, AClipThatIsNotThereGivesNoVoice)
{
    QtAudioDevice device;
    EXPECT_EQ(device.createVoice("/no/such/clip.wav"), nullptr);
}

} // namespace
} // namespace vexa
