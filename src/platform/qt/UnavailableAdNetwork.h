#pragma once
// Placeholder until the desktop test ad network lands: every ad object exists and
// answers its calls, but no load ever fills. Each load fails asynchronously with
// "no ad network on this build"; the first one is logged.
#include "AdNetwork.h"

namespace vexa {

class UnavailableAdNetwork final : public AdNetwork {
public:
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;
};

} // namespace vexa
