#pragma once
// The desktop's ad network: a simulated one, since no real ad SDK exists for this
// platform. Loads fill at the configured rate after the configured latency (a seeded
// generator, SimulatedAds.h); what shows are test creatives that say so, widgets over
// the page: a banner bar at the bottom (or top) of the window of the smart banner's height, and
// full-window interstitial and rewarded screens with a close button, the rewarded one
// counting down to its reward. Every event is raised later, on the main thread, as a
// real SDK's would be; an ad object gone meanwhile hears nothing.
#include "AdNetwork.h"
#include "SimulatedAds.h"

#include <memory>

namespace vexa {

class QtScreen;
class QtWindow;

class QtTestAdNetwork final : public AdNetwork {
public:
    QtTestAdNetwork(SimulatedAdsConfig config, QtScreen& screen);
    // The window the creatives show in; before it, ads load but show nothing.
    void attach(QtWindow& window);

    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;

    struct Context;

private:
    // Shared with the ad objects, which the shell may keep after the network.
    std::shared_ptr<Context> m_context;
};

} // namespace vexa
