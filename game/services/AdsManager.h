#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine {
class AdNetwork;
struct AdErrorInfo;
struct AdInfo;
struct AdReward;
}  // namespace engine
class UI;
namespace New_Logic::Events {
class GameEvent;
}
namespace Quillfence::GameMeta {
class Level;
}

// The advertisements of one level scene: keeps an interstitial and a rewarded ad loaded
// (retrying failed loads with back-off), shows the interstitial when the level is left behind
// the 30-second gate, and turns rewards into a skipped level or the rifle.
class AdsManager : public engine::Behaviour {
    HS_OBJECT(AdsManager, engine::Behaviour)

    // The manager of the current level scene.
    static engine::Ref<AdsManager> instance;

    // Ad unit of the interstitials, from the ad settings.
    static const std::string& InterstitialAdUnitId();

    bool IsBoosterFree() const { return _isBoosterFree; }
    void SetIsBoosterFree(bool free) { _isBoosterFree = free; }
    // The network has a rewarded ad ready to show at once.
    bool IsRewardedLoaded() const;
    // The network has an interstitial ready to show at once.
    virtual bool IsInterstitialReady() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Shows an interstitial when the ad interval has passed.
    void ShowVideo();
    void ShowInterstitial();
    void ShowRewarded();
    // Watches a rewarded ad to skip the level, when one is ready.
    void SkipLevel();
    // Grants the rifle: at once while the booster is free, else for a rewarded ad.
    void RewardKalash();
    void LoadInterstitial();
    void LoadRewarded();

protected:
    int32_t interstitialRetryAttempt = 0;
    int32_t rewardedRetryAttempt = 0;
    bool skipLevel = false;
    bool rewardKalash = false;
    // A rewarded ad this manager asked for is on screen: a second request finds it showing,
    // which is no reason to drop the first one's reward.
    bool rewardedShowing = false;
    engine::Ref<Quillfence::GameMeta::Level> level;
    engine::Ref<UI> ui;

private:
    static const std::string& SdkKey();
    static const std::string& RewardedAdUnitId();
    // Seconds before retrying the attempt-th failed load in a row: 2, 4, 8 ... 64.
    static float RetryDelay(int32_t attempt);
    static engine::AdNetwork& Ads();

    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    engine::Routine InterstitialRoutine();
    engine::Routine RewardedRoutine();
    void GrantKalash();
    // Adds `handler` to one of the network's callbacks for as long as this manager lives.
    template <class List, class Handler>
    void Subscribe(List& callback, Handler handler);

    void OnInterstitialLoadedEvent();
    void OnInterstitialLoadFailedEvent();
    void OnInterstitialDisplayFailedEvent();
    void OnInterstitialHiddenEvent();
    void OnInterstitialRevenuePaidEvent();
    void OnInterstitialClickedEvent();
    void OnRewardedAdLoadedEvent();
    void OnRewardedAdLoadFailedEvent();
    void OnRewardedAdDisplayFailedEvent();
    void OnRewardedAdDisplayedEvent();
    void OnRewardedAdHiddenEvent();
    void OnRewardedAdRevenuePaidEvent();
    void OnRewardedAdClickedEvent();
    void OnRewardedAdReceivedRewardEvent();

    engine::Ref<New_Logic::Events::GameEvent> _onRewardedGranted;
    engine::Ref<New_Logic::Events::GameEvent> _onRewardedLoaded;
    bool _isBoosterFree = false;

    bool _interstitialSubscribed = false;
    bool _rewardedSubscribed = false;
    // Network subscriptions are dropped when the manager goes, so an earlier scene's manager
    // never answers a later scene's ads.
    engine::AdNetwork* _network = nullptr;
    std::vector<std::function<void()>> _unsubscribe;
};
