#include "app/CMain.h"

#include "Engine.h"
#include "app/AdsRestarts.h"
#include "app/CLang.h"
#include "app/CLoginManager.h"
#include "app/CSoundManager.h"
#include "app/settings.h"
#include "layout/screen_manager.h"

#include <cctype>

namespace vexa {

namespace {

// The login reads the preferences database, which is opened on a worker from the start.
// Asked in the first frame's routines, after the web view was made (at its start), it
// finds the database open instead of holding up the scene's load until it is.
Routine logInInTheFirstFrame()
{
    co_await WaitForNextFrame{};
    // Success and failure of the login are treated alike.
    if (CLoginManager::s_oLoginManager)
        CLoginManager::s_oLoginManager->access([](bool) {});
}

} // namespace

CMain::~CMain()
{
    if (s_oMain == this)
        s_oMain = nullptr;
}

void CMain::resetShared()
{
    s_oMain = nullptr;
    s_bOrientationPortrait = true;
    s_bAudioActive = true;
    s_bFirstTimePlay = true;
    s_szLang = "english";
}

void CMain::onCreate()
{
    Engine& engine = this->engine();
    if (s_oMain == nullptr)
        s_oMain = this;
    else
        engine.destroy(node()); // a second controller: the first one stays in charge

    _orientationChanged = false;
    _iState = settings::STATE_MENU;

    // The web view does not exist yet: the layout places only native elements.
    screen_manager::sizeHandler();
    _iMeasuredWidth = engine.platform().screen().width();
    _iMeasuredHeight = engine.platform().screen().height();

    engine.keepAlive(node());
    engine.clock().setTargetFrameRate(settings::FRAMERATE);

    if (!s_bFirstTimePlay)
        return;

    std::string language = engine.platform().system().languageName();
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s_szLang = language;
    CLang::setLanguage(s_szLang);

    engine.routines().start(node(), logInInTheFirstFrame());
}

void CMain::onUpdate()
{
    // A second controller only waits for its destruction: the screen has one watcher.
    if (s_oMain != this)
        return;
    const Screen& screen = engine().platform().screen();
    const int w = screen.width();
    const int h = screen.height();

    bool portrait;
    if (w > h) {
        if (s_bOrientationPortrait)
            _orientationChanged = true;
        portrait = false;
    } else {
        if (!s_bOrientationPortrait)
            _orientationChanged = true;
        portrait = true;
    }
    s_bOrientationPortrait = portrait;

    // A window resized or maximised, a split screen: the layout follows every size, a turn or not.
    const bool resized = w != _iMeasuredWidth || h != _iMeasuredHeight;
    _iMeasuredWidth = w;
    _iMeasuredHeight = h;
    // The panels watching the orientation may update before this in scene order.
    if (resized || _orientationChanged)
        engine().requestFrame();
    if (!_orientationChanged) {
        if (resized) {
            engine().log().line("SCREEN SIZE CHANGED " + std::to_string(w) + "x" + std::to_string(h));
            screen_manager::sizeHandler();
        }
        return;
    }
    _orientationChanged = false;
    engine().log().line("ORIENTATION CHANGED");
    screen_manager::sizeHandler();
    if (AdsRestarts* ads = AdsRestarts::s_oAdsRestarts) {
        ads->restartBanner();
        ads->restartInterstitial();
    }
    // An open settings panel or question opens again itself, from the new orientation's template.
}

void CMain::onSceneLoaded()
{
    screen_manager::sizeHandler();
}

void CMain::stopUpdate()
{
    engine().clock().setTimeScale(0);
    if (CSoundManager::s_oSoundManager)
        CSoundManager::s_oSoundManager->muteAllSounds(true);
}

void CMain::startUpdate()
{
    engine().clock().setTimeScale(1);
    if (CSoundManager::s_oSoundManager)
        CSoundManager::s_oSoundManager->muteAllSounds(!s_bAudioActive);
}

} // namespace vexa
