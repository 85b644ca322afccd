#pragma once
// Where the managers of the folders above app plug in: the shell's web view
// (webhost), and those not part of this build yet: the screen layout, the ads
// manager, the overlay, the rewarded-video flow and the sound manager. Each slot is empty until its manager assigns it (and clears it when
// it goes away); callers go through call(), so an empty slot does nothing.
#include <functional>
#include <string>
#include <utility>

namespace vexa {

struct ShellHooks {
    using Action = std::function<void()>;
    using NamedAction = std::function<void(const std::string& name)>;
    using VideoEnded = std::function<void(bool rewardEarned)>;

    // WebView.setVisible on CWebView.s_oWebView
    static inline std::function<void(bool)> setWebViewVisible;
    // screen_manager.sizeHandler
    static inline Action sizeHandler;
    // CAdsManager.s_oAdsManager: restartBanner, restartInterstitial, showInterstitial (no callback)
    static inline Action restartBanner;
    static inline Action restartInterstitial;
    static inline Action showInterstitial;
    // CInterface.s_oInterface: insertButton(name), hideButton(name)
    static inline NamedAction insertButton;
    static inline NamedAction hideButton;
    // CAdVideoManager.s_oAdVideoManager.playVideo(callback)
    static inline std::function<void(VideoEnded)> playVideo;
    // CSoundManager.s_oSoundManager.muteAllSounds(bVal)
    static inline std::function<void(bool)> muteAllSounds;

    template <class Slot, class... Args>
    static void call(const Slot& slot, Args&&... args)
    {
        if (slot)
            slot(std::forward<Args>(args)...);
    }

    static void clearAll()
    {
        setWebViewVisible = {};
        sizeHandler = {};
        restartBanner = {};
        restartInterstitial = {};
        showInterstitial = {};
        insertButton = {};
        hideButton = {};
        playVideo = {};
        muteAllSounds = {};
    }
};

} // namespace vexa
