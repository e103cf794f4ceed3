#include "game/services/AdsManager.h"

#include "engine/core/Registration.h"
#include "game/level/GameEvent.h"
#include "game/level/Level.h"
#include "game/ui/UI.h"

engine::Ref<AdsManager> AdsManager::instance;

HS_DEFINE(AdsManager, "AdsManager") {
    c.Field("_onRewardedGranted", &AdsManager::_onRewardedGranted)
        .Field("_onRewardedLoaded", &AdsManager::_onRewardedLoaded)
        .Field("_isBoosterFree", &AdsManager::_isBoosterFree)
        .Method("ShowVideo", &AdsManager::ShowVideo);
}

void AdsManager::Awake() {
    instance = this;
}

// The engine has no ad network yet: nothing is ever loaded, so nothing is ready or shown.
bool AdsManager::IsInterstitialReady() const {
    return false;
}

void AdsManager::ShowVideo() {}
