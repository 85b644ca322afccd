#include "NoAdNetwork.h"

namespace vexa {

namespace {

class NoBanner final : public BannerView {
public:
    void loadAd(const AdRequest&) override {}
    void show() override {}
    void hide() override {}
    void destroy() override {}
};

class NoInterstitial final : public InterstitialAd {
public:
    void loadAd(const AdRequest&) override {}
    bool isLoaded() const override { return false; }
    void show() override {}
    void destroy() override {}
};

class NoRewarded final : public RewardedAd {
public:
    void loadAd(const AdRequest&) override {}
    bool isLoaded() const override { return false; }
    void show() override {}
};

} // namespace

std::shared_ptr<BannerView> NoAdNetwork::createBannerView(const std::string&, AdSize, AdPosition)
{
    return std::make_shared<NoBanner>();
}

std::shared_ptr<InterstitialAd> NoAdNetwork::createInterstitial(const std::string&)
{
    return std::make_shared<NoInterstitial>();
}

std::shared_ptr<RewardedAd> NoAdNetwork::createRewarded(const std::string&)
{
    return std::make_shared<NoRewarded>();
}

} // namespace vexa
