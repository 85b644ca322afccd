#pragma once
#include "Audio.h"
#include "Component.h"
#include "Resources.h"

namespace vexa {

// Plays one clip through the platform's audio device, under its master volume.
// Fields: "clip" (resource path), "volume", "loop", "playOnAwake".
class AudioSource : public Component {
public:
    void readFields(const JsonValue& fields) override;
    void setClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }
    void play();
    void stop();
    bool isPlaying() const;
    void setVolume(float volume);
    float volume() const { return m_volume; }
    void setLoop(bool loop);

protected:
    void onCreate() override;

private:
    std::shared_ptr<const AudioClip> m_clip;
    std::unique_ptr<AudioVoice> m_voice;
    float m_volume = 1;
    bool m_loop = false;
    bool m_playOnAwake = false;
};

} // namespace vexa
