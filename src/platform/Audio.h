#pragma once
// Sound output. A clip is loaded by resource path ("sounds/press_button").
#include <memory>
#include <string>

namespace vexa {

class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setVolume(float volume) = 0; // 0..1, before the master volume
    virtual void setLoop(bool loop) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // File path of a clip; nullptr when it cannot be loaded.
    virtual std::unique_ptr<AudioVoice> createVoice(const std::string& filePath) = 0;
    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
};

} // namespace vexa
