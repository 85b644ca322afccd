#include "QtMultimediaAudio.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

namespace vexa {

QtMultimediaVoice::QtMultimediaVoice(QtMultimediaDevice& device, const QString& file)
    : m_device(&device), m_alive(device.m_alive)
{
    const QUrl url = QUrl::fromLocalFile(file);
    if (file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(url);
    } else {
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
        m_player->setSource(url);
    }
    applyVolume();
}

QtMultimediaVoice::~QtMultimediaVoice()
{
    // The device may be gone first when the platform shuts down before the engine's voices.
    if (!m_alive.expired())
        m_device->forget(this);
}

void QtMultimediaVoice::play()
{
    if (m_effect) {
        m_effect->play();
    } else {
        m_player->setPosition(0);
        m_player->play();
    }
}

void QtMultimediaVoice::stop()
{
    if (m_effect)
        m_effect->stop();
    else
        m_player->stop();
}

bool QtMultimediaVoice::isPlaying() const
{
    if (m_effect)
        return m_effect->isPlaying();
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtMultimediaVoice::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume();
}

void QtMultimediaVoice::setLoop(bool loop)
{
    if (m_effect)
        m_effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    else
        m_player->setLoops(loop ? QMediaPlayer::Infinite : 1);
}

void QtMultimediaVoice::applyVolume()
{
    const float master = m_alive.expired() ? 1.0f : m_device->masterVolume();
    m_outputVolume = m_volume * master;
    if (m_effect)
        m_effect->setVolume(m_outputVolume);
    else
        m_output->setVolume(m_outputVolume);
}

QtMultimediaDevice::QtMultimediaDevice() : m_alive(std::make_shared<bool>(true)) {}

QtMultimediaDevice::~QtMultimediaDevice() = default;

std::unique_ptr<AudioVoice> QtMultimediaDevice::createVoice(const std::string& filePath)
{
    auto voice = std::make_unique<QtMultimediaVoice>(*this, QString::fromStdString(filePath));
    m_voices.push_back(voice.get());
    return voice;
}

void QtMultimediaDevice::setMasterVolume(float volume)
{
    m_masterVolume = std::clamp(volume, 0.0f, 1.0f);
    for (QtMultimediaVoice* voice : m_voices)
        voice->applyVolume();
}

void QtMultimediaDevice::forget(QtMultimediaVoice* voice)
{
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
}

} // namespace vexa
