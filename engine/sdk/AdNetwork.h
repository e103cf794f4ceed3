#pragma once
#include <string>

#include "engine/sdk/AdTypes.h"
#include "engine/sdk/SdkCallback.h"

namespace engine {

/// An ad-mediation SDK: a key, initialisation, and interstitial and rewarded units that are
/// loaded, asked whether they are ready, and shown. Every callback arrives on the main thread,
/// during the frame loop, never from inside the call that caused it.
class AdNetwork {
public:
    struct InterstitialCallbacks {
        SdkCallback<const std::string&, const AdInfo&> loaded;
        SdkCallback<const std::string&, const AdErrorInfo&> loadFailed;
        SdkCallback<const std::string&, const AdErrorInfo&, const AdInfo&> displayFailed;
        /// The player closed the ad.
        SdkCallback<const std::string&, const AdInfo&> hidden;
        SdkCallback<const std::string&, const AdInfo&> revenuePaid;
        SdkCallback<const std::string&, const AdInfo&> clicked;
    };
    struct RewardedCallbacks {
        SdkCallback<const std::string&, const AdInfo&> loaded;
        SdkCallback<const std::string&, const AdErrorInfo&> loadFailed;
        SdkCallback<const std::string&, const AdErrorInfo&, const AdInfo&> displayFailed;
        SdkCallback<const std::string&, const AdInfo&> displayed;
        SdkCallback<const std::string&, const AdInfo&> hidden;
        SdkCallback<const std::string&, const AdInfo&> revenuePaid;
        SdkCallback<const std::string&, const AdInfo&> clicked;
        /// Once per shown ad, when the player has earned the reward (before it is hidden).
        SdkCallback<const std::string&, const AdReward&, const AdInfo&> receivedReward;
    };

    virtual ~AdNetwork() = default;

    /// The application's key with the network. It is a secret: never logged.
    virtual void SetSdkKey(std::string key) = 0;
    /// Starts the SDK; `sdkInitialized` fires once it is ready (again after each call).
    virtual void InitializeSdk() = 0;
    virtual bool isInitialized() const = 0;
    virtual AdSdkConfiguration GetSdkConfiguration() const = 0;

    /// Asks for an ad for the unit; `loaded` or `loadFailed` answers. A unit that is already
    /// loading answers once; one that is ready answers `loaded` again.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    /// Answers at once.
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    /// Shows the unit's loaded ad (which uses it up); `displayFailed` when it cannot.
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewarded(const std::string& adUnitId) = 0;
    /// True while a shown ad covers the game (from the show until it is hidden).
    virtual bool isShowing() const = 0;

    /// Advances the network's own work by one frame; called on the main thread before the
    /// frame's callbacks are delivered.
    virtual void Update(float unscaledDeltaTime) = 0;

    SdkCallback<const AdSdkConfiguration&>& sdkInitialized() { return sdkInitialized_; }
    InterstitialCallbacks& interstitial() { return interstitial_; }
    RewardedCallbacks& rewarded() { return rewarded_; }

private:
    SdkCallback<const AdSdkConfiguration&> sdkInitialized_;
    InterstitialCallbacks interstitial_;
    RewardedCallbacks rewarded_;
};

}  // namespace engine
