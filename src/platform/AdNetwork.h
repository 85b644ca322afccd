#pragma once
// The ad-network SDK seen by the shell. Events are raised on the main thread.
#include "Event.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::pair<std::string, std::string>> extras;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addTestDevice(std::string device)
    {
        m_request.testDevices.push_back(std::move(device));
        return *this;
    }
    AdRequestBuilder& addExtra(std::string key, std::string value)
    {
        m_request.extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    AdRequest build() const { return m_request; }

private:
    AdRequest m_request;
};

enum class AdPosition { Bottom, Top };

// Smart banner: full screen width; 32 dp high in landscape, 50 dp in portrait, 90 dp on large devices.
enum class AdSize { SmartBanner };

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;

    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdOpening;
    Event<> onAdClosed;
    Event<> onAdLeavingApplication;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;

    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdOpening;
    Event<> onAdClosed;
    Event<> onAdLeavingApplication;
};

struct Reward {
    std::string type;
    double amount = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;

    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdOpening;
    Event<const std::string&> onAdFailedToShow;
    Event<const Reward&> onUserEarnedReward;
    Event<> onAdClosed;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) = 0;
};

} // namespace vexa
