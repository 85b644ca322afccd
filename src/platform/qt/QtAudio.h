#pragma once
// Sound with Qt Multimedia. Short WAV clips play through QSoundEffect (low latency);
// other formats through a QMediaPlayer with its own QAudioOutput. Every voice plays
// at its own volume times the device's master volume.
#include "Audio.h"

#include <memory>
#include <vector>

namespace vexa {

class QtAudioVoice;

class QtAudioDevice final : public AudioDevice {
public:
    QtAudioDevice();
    ~QtAudioDevice() override;

    std::unique_ptr<AudioVoice> createVoice(const std::string& filePath) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return m_masterVolume; }

private:
    friend class QtAudioVoice;
    void forget(QtAudioVoice* voice);

    float m_masterVolume = 1;
    std::vector<QtAudioVoice*> m_voices; // non-owning: each voice removes itself when destroyed
    std::shared_ptr<bool> m_alive;
};

} // namespace vexa
