#pragma once
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AdSettings.h"

namespace engine {

class HouseAdOverlay;
class MainThreadQueue;

/// The local ad network: it serves the app's own ads on the two configured units. Loads answer
/// after the configured latency (filled by the fill rate, or failed on request); a shown ad
/// covers the game with a countdown. Windowed, the overlay's close button ends it (an
/// interstitial only once its countdown is over; a rewarded ad at any time, granting the
/// reward only when the countdown has run out). Headless, ads close by themselves when the
/// countdown ends. While an ad shows the game is paused (time scale 0; the previous scale comes
/// back when it closes). Callbacks go through `queue`.
class HouseAdNetwork final : public AdNetwork {
public:
    HouseAdNetwork(AdSettings settings, MainThreadQueue& queue);
    ~HouseAdNetwork() override;

    void SetSdkKey(std::string key) override;
    /// Refuses (with an error log line, and no callback) a key that is unset or malformed.
    void InitializeSdk() override;
    bool isInitialized() const override { return initialized_; }
    AdSdkConfiguration GetSdkConfiguration() const override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedReady(const std::string& adUnitId) const override;
    void ShowRewarded(const std::string& adUnitId) override;

    void Update(float unscaledDeltaTime) override;

    /// Live settings: failure injection and timings may be changed between calls.
    HouseAdSettings& settings() { return settings_.house; }
    bool isShowing() const override { return showing_.has_value(); }
    /// Unscaled seconds left of the showing ad's countdown; 0 when none shows.
    float countdown() const;
    /// Closes the showing ad as its close button does. False when nothing shows or an
    /// interstitial's countdown is still running.
    bool Close();
    /// A tap on the showing ad; false when nothing shows.
    bool Click();
    /// The overlay of the showing ad (windowed runs only), else null.
    HouseAdOverlay* overlay() const { return overlay_.get(); }

private:
    struct Slot {
        std::string unitId;
        AdFormat format = AdFormat::Interstitial;
        enum class State { Idle, Loading, Ready } state = State::Idle;
        float remaining = 0;  // seconds until a load answers
        AdInfo ad;
    };
    struct Showing {
        AdInfo ad;
        float remaining = 0;
        bool rewarded = false;  // the reward was granted
    };

    Slot* Find(const std::string& unitId, AdFormat format);
    const Slot* Find(const std::string& unitId, AdFormat format) const;
    void Load(AdFormat format, const std::string& unitId);
    void Show(AdFormat format, const std::string& unitId);
    void FinishLoad(Slot& slot);
    void PostLoadFailed(AdFormat format, const std::string& unitId, AdErrorInfo error);
    void PostDisplayFailed(AdFormat format, const std::string& unitId, AdErrorInfo error,
                           AdInfo ad);
    void EndShow();
    // Posts `fire(callbacks)` with the format's callbacks; dropped once the network is gone.
    template <class Fire>
    void PostCallback(AdFormat format, Fire fire);

    AdSettings settings_;
    MainThreadQueue& queue_;
    std::string key_;
    bool initialized_ = false;
    std::vector<Slot> slots_;
    std::optional<Showing> showing_;
    std::unique_ptr<HouseAdOverlay> overlay_;
    std::mt19937 random_;
    int served_ = 0;
    float pausedTimeScale_ = 1.0f;
    // The overlay's buttons hold this weakly, so a click after the network is gone is ignored.
    std::shared_ptr<HouseAdNetwork*> self_;
};

}  // namespace engine
