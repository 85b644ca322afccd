#pragma once
// The ads manager's restarts as the controller sees them on a turn of the
// screen: the manager lies in a folder above this one, implements this and
// registers here while it lives (CAdsManager.s_oAdsManager, seen from below).
namespace vexa {

class AdsRestarts {
public:
    virtual void restartBanner() = 0;
    virtual void restartInterstitial() = 0;

    static inline AdsRestarts* s_oAdsRestarts = nullptr;

protected:
    ~AdsRestarts() = default;
};

} // namespace vexa
