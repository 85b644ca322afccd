#pragma once
// The persistent application controller: starts the shell, owns the shell-wide
// values and watches the screen for turns between portrait and landscape.
#include "Component.h"

#include <string>

namespace vexa {

class CMain : public Component {
public:
    ~CMain() override;

    void changeState(int iState) { _iState = iState; }
    int getState() const { return _iState; }

    // Pause and resume around a full-screen video: time scale and sound.
    void stopUpdate();
    void startUpdate();

    // Shell-wide values; none of them is stored, every launch starts from these.
    static inline CMain* s_oMain = nullptr;
    static inline bool s_bOrientationPortrait = true;
    static inline bool s_bAudioActive = true;
    static inline bool s_bFirstTimePlay = true;
    static inline std::string s_szLang = "english";

    // Back to the launch values, no controller registered (a new boot).
    static void resetShared();

protected:
    void onCreate() override;
    void onUpdate() override;
    void onSceneLoaded() override;

private:
    int _iState = 1;
    bool _orientationChanged = false;
    // The screen's size at the last measurement.
    int _iMeasuredWidth = 0;
    int _iMeasuredHeight = 0;
};

} // namespace vexa
