#pragma once
// Plays a rewarded video for the page: the game is paused while it is on screen
// and the caller learns, at the close, whether the reward was earned. One caller
// waits at a time: a request while a full-window ad is on screen is answered false
// at once and leaves the one showing alone.
#include "Component.h"
#include "utils/ParamList.h"

#include <functional>
#include <memory>

namespace vexa {

class CAdVideoManager : public Component {
public:
    // bResult: the reward was earned.
    using ActionWithParam = std::function<void(bool bResult)>;

    ~CAdVideoManager() override;

    static inline CAdVideoManager* s_oAdVideoManager = nullptr;

    // An empty callback is never called.
    void playVideo(ActionWithParam cbCompleted);

    static void resetShared();

protected:
    void onStart() override;

private:
    void _onRewardEarned(const ParamList& aParam);
    void _onAdmobVideoClosed(const ParamList& aParam);
    void _onVideoFinished(bool bVideoEnd);
    void _noVideoAvailable();
    // A handler that calls member on this manager while it lives.
    std::function<void(const ParamList&)> _whileAlive(void (CAdVideoManager::*member)(const ParamList&));

    static inline ActionWithParam _oCbCompleted;
    bool _bAdmobRewardEarned = false;
    // The ads manager holds the handlers given to it; they reach this manager only while it lives.
    std::shared_ptr<CAdVideoManager*> _oAlive = std::make_shared<CAdVideoManager*>(this);
};

} // namespace vexa
