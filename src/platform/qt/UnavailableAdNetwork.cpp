#include "UnavailableAdNetwork.h"

#include "QtLog.h"

#include <QCoreApplication>
#include <QTimer>

namespace vexa {

namespace {

const std::string kNoFill = "no ad network on this build";

// Failures arrive later, on the main thread, as a real network's would; an object
// destroyed meanwhile hears nothing.
template <class Ad>
void failLater(const std::shared_ptr<Ad>& ad)
{
    static bool logged = false;
    if (!logged) {
        logged = true;
        qtLogLine("UnavailableAdNetwork: " + kNoFill + ", ads never fill");
    }
    std::weak_ptr<Ad> weak = ad;
    QTimer::singleShot(0, QCoreApplication::instance(), [weak] {
        if (auto held = weak.lock())
            guarded("UnavailableAdNetwork: failed load", [&] { held->onAdFailedToLoad.raise(kNoFill); });
    });
}

class UnavailableBanner final : public BannerView, public std::enable_shared_from_this<UnavailableBanner> {
public:
    void loadAd(const AdRequest&) override { failLater(shared_from_this()); }
    void show() override {}
    void hide() override {}
    void destroy() override {}
};

class UnavailableInterstitial final : public InterstitialAd,
                                      public std::enable_shared_from_this<UnavailableInterstitial> {
public:
    void loadAd(const AdRequest&) override { failLater(shared_from_this()); }
    bool isLoaded() const override { return false; }
    void show() override {}
    void destroy() override {}
};

class UnavailableRewarded final : public RewardedAd, public std::enable_shared_from_this<UnavailableRewarded> {
public:
    void loadAd(const AdRequest&) override { failLater(shared_from_this()); }
    bool isLoaded() const override { return false; }
    void show() override
    {
        std::weak_ptr<UnavailableRewarded> weak = shared_from_this();
        QTimer::singleShot(0, QCoreApplication::instance(), [weak] {
            if (auto held = weak.lock())
                guarded("UnavailableAdNetwork: failed show", [&] { held->onAdFailedToShow.raise(kNoFill); });
        });
    }
};

} // namespace

std::shared_ptr<BannerView> UnavailableAdNetwork::createBannerView(const std::string&, AdSize, AdPosition)
{
    return std::make_shared<UnavailableBanner>();
}

std::shared_ptr<InterstitialAd> UnavailableAdNetwork::createInterstitial(const std::string&)
{
    return std::make_shared<UnavailableInterstitial>();
}

std::shared_ptr<RewardedAd> UnavailableAdNetwork::createRewarded(const std::string&)
{
    return std::make_shared<UnavailableRewarded>();
}

} // namespace vexa
