#include "QtAudio.h"

#include "QtLog.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

namespace vexa {

QtAudioVoice::QtAudioVoice(QtAudioDevice& device, const QString& file) : m_device(&device), m_alive(device.m_alive)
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

QtAudioVoice::~QtAudioVoice()
{
    // The device may be gone first when the platform shuts down before the engine's voices.
    if (!m_alive.expired())
        m_device->forget(this);
}

void QtAudioVoice::play()
{
    if (m_effect) {
        m_effect->play();
    } else {
        m_player->setPosition(0);
        m_player->play();
    }
}

void QtAudioVoice::stop()
{
    if (m_effect)
        m_effect->stop();
    else
        m_player->stop();
}

bool QtAudioVoice::isPlaying() const
{
    if (m_effect)
        return m_effect->isPlaying();
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtAudioVoice::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume();
}

void QtAudioVoice::setLoop(bool loop)
{
    if (m_effect)
        m_effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    else
        m_player->setLoops(loop ? QMediaPlayer::Infinite : 1);
}

void QtAudioVoice::applyVolume()
{
    const float master = m_alive.expired() ? 1.0f : m_device->masterVolume();
    m_outputVolume = m_volume * master;
    if (m_effect)
        m_effect->setVolume(m_outputVolume);
    else
        m_output->setVolume(m_outputVolume);
}

QtAudioDevice::QtAudioDevice() : m_alive(std::make_shared<bool>(true)) {}

QtAudioDevice::~QtAudioDevice() = default;

std::unique_ptr<AudioVoice> QtAudioDevice::createVoice(const std::string& filePath)
{
    const QString file = QString::fromStdString(filePath);
    if (!QFileInfo(file).isFile()) {
        qtLogLine("QtAudio: no sound file " + filePath);
        return nullptr;
    }
    auto voice = std::make_unique<QtAudioVoice>(*this, file);
    m_voices.push_back(voice.get());
    return voice;
}

void QtAudioDevice::setMasterVolume(float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    // The game's pause and resume as they can be told from outside (a rewarded video
    // silences the game until it closes).
    if (volume != m_masterVolume)
        QtTrace::line("setMasterVolume " + QString::number(volume).toStdString());
    m_masterVolume = volume;
    for (QtAudioVoice* voice : m_voices)
        voice->applyVolume();
}

void QtAudioDevice::forget(QtAudioVoice* voice)
{
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
}

} // namespace vexa
