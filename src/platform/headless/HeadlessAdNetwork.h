#pragma once
// A scriptable ad network. Every object created is kept, in order; each records
// the shell's calls and offers the SDK's events for the test to raise.
// By default a load is never answered until the test answers it; setAutoAnswer
// makes later loads answer by themselves at the next frame, as a real SDK would.
#include "AdNetwork.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

enum class AdAnswer { Hold, Fill, NoFill };

// Shared records of the three formats.
struct AdCallRecord {
    std::string adUnitId;
    // "loadAd", "show", "hide", "destroy", in order.
    std::vector<std::string> calls;
    std::vector<AdRequest> requests;
    int loadCount() const;
    int showCount() const;
};

// What every format keeps of its loads: the calls, and the answer owed to the
// latest load when the network answers by itself.
class HeadlessAdLoads {
public:
    HeadlessAdLoads(std::string adUnitId, std::shared_ptr<const AdAnswer> autoAnswer);
    const AdCallRecord& record() const { return m_record; }
    void call(const char* name) { m_record.calls.push_back(name); }
    void load(const AdRequest& request);
    // The answer due at this frame, once.
    std::optional<AdAnswer> takeAnswer() { return std::exchange(m_pending, std::nullopt); }
    bool hasAnswer() const { return m_pending.has_value(); }
    void cancelAnswer() { m_pending.reset(); }

private:
    AdCallRecord m_record;
    std::shared_ptr<const AdAnswer> m_autoAnswer;
    std::optional<AdAnswer> m_pending;
};

class HeadlessBannerView final : public BannerView {
public:
    HeadlessBannerView(std::string adUnitId, AdSize size, AdPosition position,
                       std::shared_ptr<const AdAnswer> autoAnswer);
    void loadAd(const AdRequest& request) override;
    void show() override;
    void hide() override;
    void destroy() override;

    const AdCallRecord& record() const { return m_loads.record(); }
    AdSize size() const { return m_size; }
    AdPosition position() const { return m_position; }
    // Shown by show() (or by a successful load, as the SDK shows a banner once loaded)
    // until hide() or destroy().
    bool visible() const { return m_visible; }
    bool destroyed() const { return m_destroyed; }

    void succeedLoad();
    void failLoad(const std::string& error);
    void open() { onAdOpening.raise(); }
    void close() { onAdClosed.raise(); }
    void leaveApplication() { onAdLeavingApplication.raise(); }

private:
    friend class HeadlessAdNetwork;
    HeadlessAdLoads m_loads;
    AdSize m_size;
    AdPosition m_position;
    bool m_visible = false;
    bool m_hiddenSinceLoad = false;
    bool m_destroyed = false;
};

class HeadlessInterstitialAd final : public InterstitialAd {
public:
    HeadlessInterstitialAd(std::string adUnitId, std::shared_ptr<const AdAnswer> autoAnswer);
    void loadAd(const AdRequest& request) override;
    // True after succeedLoad and before show.
    bool isLoaded() const override { return m_loaded; }
    void show() override;
    void destroy() override;

    const AdCallRecord& record() const { return m_loads.record(); }
    bool destroyed() const { return m_destroyed; }

    void succeedLoad();
    void failLoad(const std::string& error);
    void open() { onAdOpening.raise(); }
    void close() { onAdClosed.raise(); }
    void leaveApplication() { onAdLeavingApplication.raise(); }

private:
    friend class HeadlessAdNetwork;
    HeadlessAdLoads m_loads;
    bool m_loaded = false;
    bool m_destroyed = false;
};

class HeadlessRewardedAd final : public RewardedAd {
public:
    HeadlessRewardedAd(std::string adUnitId, std::shared_ptr<const AdAnswer> autoAnswer);
    void loadAd(const AdRequest& request) override;
    // True after succeedLoad and before show.
    bool isLoaded() const override { return m_loaded; }
    void show() override;

    const AdCallRecord& record() const { return m_loads.record(); }

    void succeedLoad();
    void failLoad(const std::string& error);
    void open() { onAdOpening.raise(); }
    void close() { onAdClosed.raise(); }
    void earnReward(Reward reward = {"coins", 1});
    void failToShow(const std::string& error);

private:
    friend class HeadlessAdNetwork;
    HeadlessAdLoads m_loads;
    bool m_loaded = false;
};

class HeadlessAdNetwork final : public AdNetwork {
public:
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;

    const std::vector<std::shared_ptr<HeadlessBannerView>>& banners() const { return m_banners; }
    const std::vector<std::shared_ptr<HeadlessInterstitialAd>>& interstitials() const { return m_interstitials; }
    const std::vector<std::shared_ptr<HeadlessRewardedAd>>& rewardeds() const { return m_rewardeds; }
    // The most recently created of each; null when none.
    HeadlessBannerView* lastBanner() const;
    HeadlessInterstitialAd* lastInterstitial() const;
    HeadlessRewardedAd* lastRewarded() const;

    // How loads made from now on are answered; the answer comes at the next frame.
    void setAutoAnswer(AdAnswer answer) { *m_autoAnswer = answer; }
    AdAnswer autoAnswer() const { return *m_autoAnswer; }
    // The error text of an automatic no-fill.
    static constexpr const char* kNoFillError = "No fill";

    // One frame passed: raises the automatic answers of the loads made before it.
    void advanceFrame();

private:
    // Shared with the ad objects, which may outlive the network in the shell's hands.
    std::shared_ptr<AdAnswer> m_autoAnswer = std::make_shared<AdAnswer>(AdAnswer::Hold);
    std::vector<std::shared_ptr<HeadlessBannerView>> m_banners;
    std::vector<std::shared_ptr<HeadlessInterstitialAd>> m_interstitials;
    std::vector<std::shared_ptr<HeadlessRewardedAd>> m_rewardeds;
};

} // namespace vexa
