#pragma once
// Sound with Qt Multimedia, the device of the sound module (QtAudio.h opens it). Short
// WAV clips play through QSoundEffect (low latency); other formats through a QMediaPlayer
// with its own QAudioOutput. Every voice plays at its own volume times the device's
// master volume.
#include "Audio.h"

#include <QString>

#include <memory>
#include <vector>

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;

namespace vexa {

class QtMultimediaDevice;

class QtMultimediaVoice final : public AudioVoice {
public:
    QtMultimediaVoice(QtMultimediaDevice& device, const QString& file);
    ~QtMultimediaVoice() override;

    void play() override;
    void stop() override;
    bool isPlaying() const override;
    void setVolume(float volume) override;
    void setLoop(bool loop) override;

    // The volume this voice is handed to Qt at: its own times the master volume.
    float outputVolume() const { return m_outputVolume; }

private:
    friend class QtMultimediaDevice;
    void applyVolume();

    QtMultimediaDevice* m_device; // non-owning; m_alive says whether it still exists
    std::weak_ptr<bool> m_alive;
    float m_volume = 1;
    // Kept here, not read back: without an audio device a sound effect whose sample
    // was already cached makes a sink at once that ignores every later volume.
    float m_outputVolume = 1;
    std::unique_ptr<QSoundEffect> m_effect;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

class QtMultimediaDevice final : public AudioDevice {
public:
    QtMultimediaDevice();
    ~QtMultimediaDevice() override;

    // The file is one that exists: QtAudioDevice has looked, and said so when it does not.
    std::unique_ptr<AudioVoice> createVoice(const std::string& filePath) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return m_masterVolume; }

private:
    friend class QtMultimediaVoice;
    void forget(QtMultimediaVoice* voice);

    float m_masterVolume = 1;
    std::vector<QtMultimediaVoice*> m_voices; // non-owning: each voice removes itself when destroyed
    std::shared_ptr<bool> m_alive;
};

} // namespace vexa
