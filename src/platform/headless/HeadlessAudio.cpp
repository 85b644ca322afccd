#include "HeadlessAudio.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vexa {

namespace {

class HeadlessVoice final : public AudioVoice {
public:
    explicit HeadlessVoice(std::shared_ptr<VoiceRecord> record) : m_record(std::move(record)) {}
    ~HeadlessVoice() override
    {
        m_record->playing = false;
        m_record->alive = false;
    }

    void play() override
    {
        ++m_record->playCount;
        m_record->playing = true;
    }
    void stop() override
    {
        ++m_record->stopCount;
        m_record->playing = false;
    }
    // Nothing is heard, so a clip never ends by itself.
    bool isPlaying() const override { return m_record->playing; }
    void setVolume(float volume) override
    {
        m_record->volume = std::clamp(volume, 0.f, 1.f);
        m_record->volumes.push_back(volume);
    }
    void setLoop(bool loop) override { m_record->loop = loop; }

private:
    std::shared_ptr<VoiceRecord> m_record;
};

} // namespace

std::unique_ptr<AudioVoice> HeadlessAudio::createVoice(const std::string& filePath)
{
    std::error_code error;
    if (filePath.empty() || (m_requireFiles && !std::filesystem::is_regular_file(filePath, error))) {
        m_refused.push_back(filePath);
        return nullptr;
    }
    auto record = std::make_shared<VoiceRecord>();
    record->filePath = filePath;
    m_voices.push_back(record);
    m_voicesView.push_back(record);
    return std::make_unique<HeadlessVoice>(std::move(record));
}

void HeadlessAudio::setMasterVolume(float volume)
{
    m_masterHistory.push_back(volume);
    m_masterVolume = std::clamp(volume, 0.f, 1.f);
}

std::vector<std::shared_ptr<const VoiceRecord>> HeadlessAudio::voicesOf(const std::string& pathSuffix) const
{
    std::vector<std::shared_ptr<const VoiceRecord>> found;
    for (const auto& voice : m_voicesView)
        if (voice->filePath.ends_with(pathSuffix))
            found.push_back(voice);
    return found;
}

int HeadlessAudio::playCount(const std::string& pathSuffix) const
{
    int count = 0;
    for (const auto& voice : voicesOf(pathSuffix))
        count += voice->playCount;
    return count;
}

} // namespace vexa
