#pragma once
// Silent audio that records what was played. A voice is created for a file that
// exists (or any path, with setRequireFiles(false)); its record outlives it.
#include "Audio.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa {

struct VoiceRecord {
    std::string filePath;
    int playCount = 0;
    int stopCount = 0;
    bool playing = false;
    bool loop = false;
    float volume = 1;
    std::vector<float> volumes; // every setVolume, in order
    bool alive = true;          // false once the voice is destroyed
};

class HeadlessAudio final : public AudioDevice {
public:
    std::unique_ptr<AudioVoice> createVoice(const std::string& filePath) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return m_masterVolume; }

    const std::vector<float>& masterVolumeHistory() const { return m_masterHistory; }
    // Every voice created, in order.
    const std::vector<std::shared_ptr<const VoiceRecord>>& voices() const { return m_voicesView; }
    // Voices of that file path (or of a path ending with it).
    std::vector<std::shared_ptr<const VoiceRecord>> voicesOf(const std::string& pathSuffix) const;
    // Total play() calls on voices of paths ending with pathSuffix.
    int playCount(const std::string& pathSuffix) const;
    // Paths for which createVoice answered null, in order.
    const std::vector<std::string>& refusedPaths() const { return m_refused; }

    void setRequireFiles(bool require) { m_requireFiles = require; }

private:
    float m_masterVolume = 1;
    std::vector<float> m_masterHistory;
    std::vector<std::shared_ptr<VoiceRecord>> m_voices;
    std::vector<std::shared_ptr<const VoiceRecord>> m_voicesView;
    std::vector<std::string> m_refused;
    bool m_requireFiles = true;
};

} // namespace vexa
