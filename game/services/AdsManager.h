#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

class UI;
namespace New_Logic::Events {
class GameEvent;
}
namespace Quillfence::GameMeta {
class Level;
}

// Interstitial and rewarded advertisements of one level scene.
class AdsManager : public engine::Behaviour {
    HS_OBJECT(AdsManager, engine::Behaviour)

    // The manager of the current level scene.
    static engine::Ref<AdsManager> instance;

    void Awake() override;

    bool IsBoosterFree() const { return _isBoosterFree; }
    void SetIsBoosterFree(bool free) { _isBoosterFree = free; }
    // Whether the ad network has an interstitial ready to show at once.
    virtual bool IsInterstitialReady() const;
    // Shows an interstitial when the ad interval has passed.
    void ShowVideo();

protected:
    int32_t interstitialRetryAttempt = 0;
    int32_t rewardedRetryAttempt = 0;
    bool skipLevel = false;
    bool rewardKalash = false;
    engine::Ref<Quillfence::GameMeta::Level> level;
    engine::Ref<UI> ui;

private:
    engine::Ref<New_Logic::Events::GameEvent> _onRewardedGranted;
    engine::Ref<New_Logic::Events::GameEvent> _onRewardedLoaded;
    bool _isBoosterFree = false;
};
