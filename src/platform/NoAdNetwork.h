#pragma once
// The ad network of a game that shows no ads (its manifest's ads.network "none"): every
// ad it makes stays unloaded and shows nothing, so no creative is ever drawn and no load
// ever answers. Every backend serves it in place of its own network for such a game.
#include "AdNetwork.h"

namespace vexa {

class NoAdNetwork final : public AdNetwork {
public:
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;
};

} // namespace vexa
