#include "HeadlessAdNetwork.h"

#include <algorithm>
#include <utility>

namespace vexa {

int AdCallRecord::loadCount() const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), "loadAd"));
}

int AdCallRecord::showCount() const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), "show"));
}

HeadlessAdLoads::HeadlessAdLoads(std::string adUnitId, std::shared_ptr<const AdAnswer> autoAnswer)
    : m_autoAnswer(std::move(autoAnswer))
{
    m_record.adUnitId = std::move(adUnitId);
}

void HeadlessAdLoads::load(const AdRequest& request)
{
    m_record.calls.push_back("loadAd");
    m_record.requests.push_back(request);
    // A load made while the network answers by itself is answered at the next frame.
    if (m_autoAnswer && *m_autoAnswer != AdAnswer::Hold)
        m_pending = *m_autoAnswer;
    else
        m_pending.reset();
}

// --- banner ----------------------------------------------------------------

HeadlessBannerView::HeadlessBannerView(std::string adUnitId, AdSize size, AdPosition position,
                                       std::shared_ptr<const AdAnswer> autoAnswer)
    : m_loads(std::move(adUnitId), std::move(autoAnswer)), m_size(size), m_position(position)
{
}

void HeadlessBannerView::loadAd(const AdRequest& request)
{
    m_loads.load(request);
    m_hiddenSinceLoad = false;
}

void HeadlessBannerView::show()
{
    m_loads.call("show");
    if (!m_destroyed)
        m_visible = true;
}

void HeadlessBannerView::hide()
{
    m_loads.call("hide");
    m_visible = false;
    m_hiddenSinceLoad = true;
}

void HeadlessBannerView::destroy()
{
    m_loads.call("destroy");
    m_visible = false;
    m_destroyed = true;
    m_loads.cancelAnswer();
}

void HeadlessBannerView::succeedLoad()
{
    // The SDK shows a banner as soon as it has loaded, unless it was hidden since.
    if (!m_destroyed && !m_hiddenSinceLoad)
        m_visible = true;
    onAdLoaded.raise();
}

void HeadlessBannerView::failLoad(const std::string& error)
{
    onAdFailedToLoad.raise(error);
}

// --- interstitial ----------------------------------------------------------

HeadlessInterstitialAd::HeadlessInterstitialAd(std::string adUnitId, std::shared_ptr<const AdAnswer> autoAnswer)
    : m_loads(std::move(adUnitId), std::move(autoAnswer))
{
}

void HeadlessInterstitialAd::loadAd(const AdRequest& request)
{
    m_loads.load(request);
}

void HeadlessInterstitialAd::show()
{
    m_loads.call("show");
    m_loaded = false;
}

void HeadlessInterstitialAd::destroy()
{
    m_loads.call("destroy");
    m_loaded = false;
    m_destroyed = true;
    m_loads.cancelAnswer();
}

void HeadlessInterstitialAd::succeedLoad()
{
    m_loaded = true;
    onAdLoaded.raise();
}

void HeadlessInterstitialAd::failLoad(const std::string& error)
{
    m_loaded = false;
    onAdFailedToLoad.raise(error);
}

// --- rewarded --------------------------------------------------------------

HeadlessRewardedAd::HeadlessRewardedAd(std::string adUnitId, std::shared_ptr<const AdAnswer> autoAnswer)
    : m_loads(std::move(adUnitId), std::move(autoAnswer))
{
}

void HeadlessRewardedAd::loadAd(const AdRequest& request)
{
    m_loads.load(request);
}

void HeadlessRewardedAd::show()
{
    m_loads.call("show");
    m_loaded = false;
}

void HeadlessRewardedAd::succeedLoad()
{
    m_loaded = true;
    onAdLoaded.raise();
}

void HeadlessRewardedAd::failLoad(const std::string& error)
{
    m_loaded = false;
    onAdFailedToLoad.raise(error);
}

void HeadlessRewardedAd::earnReward(Reward reward)
{
    onUserEarnedReward.raise(reward);
}

void HeadlessRewardedAd::failToShow(const std::string& error)
{
    onAdFailedToShow.raise(error);
}

// --- network ---------------------------------------------------------------

std::shared_ptr<BannerView> HeadlessAdNetwork::createBannerView(const std::string& adUnitId, AdSize size,
                                                                AdPosition position)
{
    auto banner = std::make_shared<HeadlessBannerView>(adUnitId, size, position, m_autoAnswer);
    m_banners.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> HeadlessAdNetwork::createInterstitial(const std::string& adUnitId)
{
    auto ad = std::make_shared<HeadlessInterstitialAd>(adUnitId, m_autoAnswer);
    m_interstitials.push_back(ad);
    return ad;
}

std::shared_ptr<RewardedAd> HeadlessAdNetwork::createRewarded(const std::string& adUnitId)
{
    auto ad = std::make_shared<HeadlessRewardedAd>(adUnitId, m_autoAnswer);
    m_rewardeds.push_back(ad);
    return ad;
}

HeadlessBannerView* HeadlessAdNetwork::lastBanner() const
{
    return m_banners.empty() ? nullptr : m_banners.back().get();
}

HeadlessInterstitialAd* HeadlessAdNetwork::lastInterstitial() const
{
    return m_interstitials.empty() ? nullptr : m_interstitials.back().get();
}

HeadlessRewardedAd* HeadlessAdNetwork::lastRewarded() const
{
    return m_rewardeds.empty() ? nullptr : m_rewardeds.back().get();
}

void HeadlessAdNetwork::advanceFrame()
{
    auto deliver = [](const auto& live) {
        // Over a copy, as a handler may create more ads; a frame with no answer copies nothing.
        if (std::none_of(live.begin(), live.end(), [](const auto& ad) { return ad->m_loads.hasAnswer(); }))
            return;
        const auto ads = live;
        for (auto& ad : ads) {
            auto answer = ad->m_loads.takeAnswer();
            if (!answer)
                continue;
            if (*answer == AdAnswer::Fill)
                ad->succeedLoad();
            else
                ad->failLoad(kNoFillError);
        }
    };
    deliver(m_banners);
    deliver(m_interstitials);
    deliver(m_rewardeds);
}

} // namespace vexa
