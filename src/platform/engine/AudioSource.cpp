#include "AudioSource.h"

#include "Engine.h"
#include "JsonFields.h"

namespace vexa {

void AudioSource::readFields(const JsonValue& fields)
{
    Engine& e = engine();
    std::string path;
    if (field::readString(fields, "clip", path, e.log()))
        setClip(e.resources().audioClip(path));
    float volume = m_volume;
    if (field::readFloat(fields, "volume", volume, e.log()))
        setVolume(volume);
    bool loop = m_loop;
    if (field::readBool(fields, "loop", loop, e.log()))
        setLoop(loop);
    field::readBool(fields, "playOnAwake", m_playOnAwake, e.log());
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip)
{
    if (m_voice)
        m_voice->stop();
    // The voice is made on the first play, when the source surely has a node and an engine.
    m_voice.reset();
    m_clip = std::move(clip);
}

void AudioSource::play()
{
    if (!m_clip) {
        VEXA_ERROR("play on an audio source without a clip");
        return;
    }
    if (!m_voice) {
        Engine& e = engine();
        m_voice = e.platform().audio().createVoice(m_clip->file);
        if (!m_voice) {
            e.log().line("Cannot play " + m_clip->path);
            return;
        }
        m_voice->setVolume(m_volume);
        m_voice->setLoop(m_loop);
    }
    m_voice->play();
}

void AudioSource::stop()
{
    if (m_voice)
        m_voice->stop();
}

bool AudioSource::isPlaying() const { return m_voice && m_voice->isPlaying(); }

void AudioSource::setVolume(float volume)
{
    m_volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    if (m_voice)
        m_voice->setVolume(m_volume);
}

void AudioSource::setLoop(bool loop)
{
    m_loop = loop;
    if (m_voice)
        m_voice->setLoop(loop);
}

void AudioSource::onCreate()
{
    if (m_playOnAwake && m_clip)
        play();
}

} // namespace vexa
