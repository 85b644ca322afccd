#pragma once
// The shell's sound. Qt Multimedia and the codecs and sound server clients it brings
// (a dozen libraries) live in the sound module (audio/AudioModule.h), which this device
// opens at the first voice instead of the shell loading them before its first frame: a
// launch pays for them only once it plays a sound. A module that is missing or does not
// open leaves the game silent, said once in the log: its voices play nothing.
#include "Audio.h"

#include <QString>

#include <memory>

namespace vexa {

class QtAudioDevice final : public AudioDevice {
public:
    // The sound module's file; empty: there is none.
    explicit QtAudioDevice(QString modulePath);
    ~QtAudioDevice() override;

    // Null for a file that is not there, as before the module is asked.
    std::unique_ptr<AudioVoice> createVoice(const std::string& filePath) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return m_masterVolume; }

    // Whether the module was opened and made its device (at the first voice).
    bool moduleOpen() const { return m_module != nullptr; }

private:
    // The module's device, opened on the first call; null when it cannot be.
    AudioDevice* module();

    QString m_modulePath;
    bool m_moduleTried = false;
    std::unique_ptr<AudioDevice> m_module;
    float m_masterVolume = 1;
};

} // namespace vexa
