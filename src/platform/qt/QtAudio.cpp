#include "QtAudio.h"

#include "QtLog.h"
#include "audio/AudioModule.h"

#include <QFileInfo>
#include <QLibrary>

#include <algorithm>

namespace vexa {

namespace {

// A voice of a game without its sound module.
class SilentVoice final : public AudioVoice {
public:
    void play() override {}
    void stop() override {}
    bool isPlaying() const override { return false; }
    void setVolume(float) override {}
    void setLoop(bool) override {}
};

} // namespace

QtAudioDevice::QtAudioDevice(QString modulePath) : m_modulePath(std::move(modulePath)) {}

QtAudioDevice::~QtAudioDevice() = default;

std::unique_ptr<AudioVoice> QtAudioDevice::createVoice(const std::string& filePath)
{
    if (!QFileInfo(QString::fromStdString(filePath)).isFile()) {
        qtLogLine("QtAudio: no sound file " + filePath);
        return nullptr;
    }
    if (AudioDevice* device = module())
        return device->createVoice(filePath);
    return std::make_unique<SilentVoice>();
}

void QtAudioDevice::setMasterVolume(float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    // The game's pause and resume as they can be told from outside (a rewarded video
    // silences the game until it closes), whether or not a sound was played yet.
    if (volume != m_masterVolume)
        QtTrace::line("setMasterVolume " + QString::number(volume).toStdString());
    m_masterVolume = volume;
    if (m_module)
        m_module->setMasterVolume(volume);
}

AudioDevice* QtAudioDevice::module()
{
    if (m_moduleTried)
        return m_module.get();
    m_moduleTried = true;
    QString failure;
    if (m_modulePath.isEmpty()) {
        failure = QStringLiteral("this shell has no sound module");
    } else {
        // Never unloaded: Qt Multimedia keeps threads and global state for the whole process.
        QLibrary library(m_modulePath);
        const auto entry =
            library.load() ? reinterpret_cast<AudioModuleEntry>(library.resolve(kAudioModuleEntryName)) : nullptr;
        if (entry)
            m_module.reset(entry());
        if (!library.isLoaded())
            failure = library.errorString();
        else if (!entry)
            failure = m_modulePath + QStringLiteral(" has no ") + QLatin1String(kAudioModuleEntryName) +
                      QStringLiteral(": it is not this shell's sound module");
        else if (!m_module)
            failure = m_modulePath + QStringLiteral(" made no sound device");
    }
    if (m_module) {
        m_module->setMasterVolume(m_masterVolume);
        QtTrace::line("sound module " + m_modulePath.toStdString());
    } else {
        qtLogLine("QtAudio: the game plays without sound: " + failure.toStdString());
    }
    return m_module.get();
}

} // namespace vexa
