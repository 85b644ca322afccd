#pragma once
// The shell's own short sounds, loaded once into a table by name for any part
// to play, and all sound switched off and on through the master volume. The
// page plays its own sounds.
#include "Component.h"

#include <map>
#include <string>

namespace vexa {

class AudioSource;

// One sound to load: its name is the table's key and the last part of its resource path.
struct audioType {
    std::string szAudioName;
    float volume = 1;
    bool loop = false;
    audioType(std::string szAudioName, float volume, bool loop)
        : szAudioName(std::move(szAudioName)), volume(volume), loop(loop)
    {
    }
};

class CSoundManager : public Component {
public:
    ~CSoundManager() override;

    // Every loaded sound by name; the sources live on this manager's "SoundManager"
    // node, and leave the table when the manager goes.
    static inline std::map<std::string, AudioSource*, std::less<>> s_aSounds;
    static inline CSoundManager* s_oSoundManager = nullptr;

    // Master volume 0 when bVal, else 1; the sound setting (CMain.s_bAudioActive) is left alone.
    void muteAllSounds(bool bVal);

    // Plays the sound of that name, if one was loaded (a missing file plays nothing).
    static void play(std::string_view name);
    static void resetShared();

protected:
    void onStart() override;

private:
    AudioSource* _addAudio(const std::string& szAudioPath, float vol, bool loop);

    Node* _oSoundManager = nullptr; // a child of this component's node, gone with it
};

} // namespace vexa
