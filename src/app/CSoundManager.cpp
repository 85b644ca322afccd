#include "app/CSoundManager.h"

#include "AudioSource.h"
#include "Engine.h"
#include "app/CMain.h"

#include <vector>

namespace vexa {

CSoundManager::~CSoundManager()
{
    if (s_oSoundManager != this)
        return;
    s_oSoundManager = nullptr;
    s_aSounds.clear();
}

void CSoundManager::onStart()
{
    s_oSoundManager = this;
    _oSoundManager = engine().createNode("SoundManager", &node());
    const std::vector<audioType> sounds{
        audioType("press_button", 1.0f, false),
        audioType("game_over", 1.0f, false),
    };
    for (const audioType& sound : sounds)
        s_aSounds[sound.szAudioName] = _addAudio("sounds/" + sound.szAudioName, sound.volume, sound.loop);
    muteAllSounds(!CMain::s_bAudioActive);
}

AudioSource* CSoundManager::_addAudio(const std::string& szAudioPath, float vol, bool loop)
{
    auto* source = _oSoundManager->addComponent<AudioSource>();
    // A missing clip still gets its source: playing it makes no sound.
    source->setClip(engine().resources().audioClip(szAudioPath));
    source->setLoop(loop);
    source->setVolume(vol);
    return source;
}

void CSoundManager::muteAllSounds(bool bVal)
{
    engine().platform().audio().setMasterVolume(bVal ? 0.0f : 1.0f);
}

void CSoundManager::play(std::string_view name)
{
    auto found = s_aSounds.find(name);
    if (found != s_aSounds.end() && found->second->clip())
        found->second->play();
}

void CSoundManager::resetShared()
{
    s_oSoundManager = nullptr;
    s_aSounds.clear();
}

} // namespace vexa
