/*
 * Keeps ads of two formats loaded, shows them on request and pays out rewards, driven by the
 * network's callbacks. Awake subscribes to the initialisation report and starts the SDK; the
 * report then hooks up each format's callbacks and asks for the first ad. Hidden, failed and
 * clicked ads lead to another load, so the cycle keeps itself going. Button handlers note what a
 * reward is for in skipLevel or rewardKalash, a short routine shows the ad, and the reward
 * callback reads those flags later to decide what to grant.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BindToOwner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SdkServices.h"
#include "game/level/GameEvent.h"
#include "game/level/Level.h"
#include "game/services/AdsTimer.h"
#include "game/ui/UI.h"

// Overwritten by each Awake, so the manager that woke last is the one found here.
engine::Ref<AdsManager> AdsManager::instance;

// The load-failure handlers pass "LoadInterstitial" and "LoadRewarded" to Invoke by name, so those
// spellings must stay in step with the ones here.
HS_DEFINE(AdsManager, "AdsManager") {
    c.Field("_onRewardedGranted", &AdsManager::_onRewardedGranted)
        .Field("_onRewardedLoaded", &AdsManager::_onRewardedLoaded)
        .Field("_isBoosterFree", &AdsManager::_isBoosterFree)
        .Method("ShowVideo", &AdsManager::ShowVideo)
        .Method("ShowInterstitial", &AdsManager::ShowInterstitial)
        .Method("ShowRewarded", &AdsManager::ShowRewarded)
        .Method("SkipLevel", &AdsManager::SkipLevel)
        .Method("RewardKalash", &AdsManager::RewardKalash)
        .Method("LoadInterstitial", &AdsManager::LoadInterstitial)
        .Method("LoadRewarded", &AdsManager::LoadRewarded)
        .Method("SetIsBoosterFree", &AdsManager::SetIsBoosterFree);
}

engine::AdNetwork& AdsManager::Ads() {
    return engine::SdkServices::Get().ads();
}

// Tests the instance first, so without a manager the SDK services are not asked for at all.
bool AdsManager::AdCoversGame() {
    return instance && Ads().isShowing();
}

const std::string& AdsManager::SdkKey() {
    return engine::SdkServices::Get().adSettings().sdkKey;
}

const std::string& AdsManager::InterstitialAdUnitId() {
    return engine::SdkServices::Get().adSettings().interstitialAdUnitId;
}

const std::string& AdsManager::RewardedAdUnitId() {
    return engine::SdkServices::Get().adSettings().rewardedAdUnitId;
}

// The cap is on the exponent: attempt 9 waits pow(2, 6) = 64 seconds, the same as attempt 6.
float AdsManager::RetryDelay(int32_t attempt) {
    return std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
}

bool AdsManager::IsRewardedLoaded() const {
    return Ads().IsRewardedReady(RewardedAdUnitId());
}

bool AdsManager::IsInterstitialReady() const {
    return Ads().IsInterstitialReady(InterstitialAdUnitId());
}

template <class List, class Handler>
void AdsManager::Subscribe(List& callback, Handler handler) {
    // The generic lambda drops whatever arguments the callback passes, which lets handlers without
    // parameters serve lists of different signatures.
    const engine::Subscription id = callback.Add(
        engine::BindToOwner(this, [this, handler](const auto&...) { (this->*handler)(); }));
    // The removal holds the list by reference, so it may run only while the network that owns the
    // list exists; OnDestroy checks that first.
    _unsubscribe.push_back([&callback, id] { callback.Remove(id); });
}

void AdsManager::Awake() {
    instance = this;
    engine::AdNetwork& ads = Ads();
    // Remembered so that OnDestroy can tell whether the subscriptions still belong to the network
    // in use.
    _network = &ads;
    // Both subscriptions come before InitializeSdk, so a report raised during that call is not
    // missed.
    Subscribe(ads.sdkInitialized(), &AdsManager::InitializeInterstitialAds);
    Subscribe(ads.sdkInitialized(), &AdsManager::InitializeRewardedAds);
    ads.SetSdkKey(SdkKey());
    ads.InitializeSdk();
}

void AdsManager::Start() {
    engine::GameObject* environment = engine::GameObject::Find("Environment");
    level.Reset(environment ? environment->GetComponent<Quillfence::GameMeta::Level>() : nullptr);
    engine::GameObject* canvas = engine::GameObject::Find("UI Canvas");
    ui.Reset(canvas ? canvas->GetComponent<UI>() : nullptr);
    skipLevel = false;
    rewardKalash = false;
    if (!level)
        engine::Log::Info("AdsManager: no Level on \"Environment\"");
    // One missing button leaves both unconnected, because the method returns before either
    // listener is added.
    if (!ui || !ui->skipLevelBut || !ui->_startShooterMode) {
        engine::Log::Info(
            "AdsManager: no HUD with skip-level and shooter-mode buttons on \"UI Canvas\"");
        return;
    }
    ui->skipLevelBut->onClick().AddListener(this, &AdsManager::SkipLevel);
    ui->_startShooterMode->onClick().AddListener(this, &AdsManager::RewardKalash);
}

void AdsManager::OnDestroy() {
    // The runtime or its services may already be gone at shutdown; a null result then skips the
    // removals.
    engine::SdkServices* sdk = engine::Runtime::exists()
                                   ? engine::Runtime::Current().Find<engine::SdkServices>()
                                   : nullptr;
    // A network that was replaced took its subscriptions with it.
    if (sdk != nullptr && _network == &sdk->ads()) {
        for (auto& unsubscribe : _unsubscribe)
            unsubscribe();
    }
    _unsubscribe.clear();
}

void AdsManager::InitializeInterstitialAds() {
    if (!_interstitialSubscribed) {
        // Every initialisation report reaches this point: subscribe only once.
        _interstitialSubscribed = true;
        auto& i = Ads().interstitial();
        Subscribe(i.loaded, &AdsManager::OnInterstitialLoadedEvent);
        Subscribe(i.loadFailed, &AdsManager::OnInterstitialLoadFailedEvent);
        Subscribe(i.displayFailed, &AdsManager::OnInterstitialDisplayFailedEvent);
        Subscribe(i.hidden, &AdsManager::OnInterstitialHiddenEvent);
        Subscribe(i.revenuePaid, &AdsManager::OnInterstitialRevenuePaidEvent);
        Subscribe(i.clicked, &AdsManager::OnInterstitialClickedEvent);
    }
    // Comes after the subscriptions, so the result of the first load finds its handlers.
    LoadInterstitial();
}

// Keeps its own flag: both initialisers run on the same report, and a shared flag would make the
// second one skip its subscriptions.
void AdsManager::InitializeRewardedAds() {
    if (!_rewardedSubscribed) {
        _rewardedSubscribed = true;
        auto& r = Ads().rewarded();
        Subscribe(r.loaded, &AdsManager::OnRewardedAdLoadedEvent);
        Subscribe(r.loadFailed, &AdsManager::OnRewardedAdLoadFailedEvent);
        Subscribe(r.displayFailed, &AdsManager::OnRewardedAdDisplayFailedEvent);
        Subscribe(r.displayed, &AdsManager::OnRewardedAdDisplayedEvent);
        Subscribe(r.hidden, &AdsManager::OnRewardedAdHiddenEvent);
        Subscribe(r.revenuePaid, &AdsManager::OnRewardedAdRevenuePaidEvent);
        Subscribe(r.clicked, &AdsManager::OnRewardedAdClickedEvent);
        Subscribe(r.receivedReward, &AdsManager::OnRewardedAdReceivedRewardEvent);
    }
    LoadRewarded();
}

void AdsManager::LoadInterstitial() {
    Ads().LoadInterstitial(InterstitialAdUnitId());
}

void AdsManager::LoadRewarded() {
    Ads().LoadRewarded(RewardedAdUnitId());
}

void AdsManager::ShowVideo() {
    if (AdsTimer::Finished)
        StartRoutine(InterstitialRoutine());
}

// Skips the AdsTimer gate that ShowVideo checks.
void AdsManager::ShowInterstitial() {
    StartRoutine(InterstitialRoutine());
}

void AdsManager::ShowRewarded() {
    // A plain showing grants nothing, whatever an earlier request left behind.
    skipLevel = false;
    rewardKalash = false;
    StartRoutine(RewardedRoutine());
}

void AdsManager::SkipLevel() {
    // Leaves before touching the flags, so a press with no ad loaded does not disturb an earlier
    // request.
    if (!IsRewardedLoaded())
        return;
    // Each request replaces the one before: a reward pays for the ad last asked for.
    skipLevel = true;
    rewardKalash = false;
    StartRoutine(RewardedRoutine());
}

// The rifle check comes first, so even a free booster grants nothing on a level without a rifle
// player. When Start found no level, the check is passed over and the request goes on.
void AdsManager::RewardKalash() {
    // A watched ad is never left unpaid: without a rifle player there is no rifle to give.
    if (level && !level->HasShootPlayer()) {
        engine::Log::Info("AdsManager: this level has no rifle to grant");
        return;
    }
    if (_isBoosterFree) {
        GrantKalash();
        return;
    }
    if (!IsRewardedLoaded())
        return;
    rewardKalash = true;
    skipLevel = false;
    StartRoutine(RewardedRoutine());
}

// Serves both the free booster and the reward callback. Clearing the flag means a repeated reward
// report finds no rifle request left to pay.
void AdsManager::GrantKalash() {
    if (_onRewardedGranted)
        _onRewardedGranted->Raise();
    rewardKalash = false;
    if (ui)
        ui->NoThanks();
}

engine::Routine AdsManager::InterstitialRoutine() {
    co_await engine::WaitForSecondsRealtime(0.25f);
    // Readiness is asked after the wait, since it can change meanwhile. With no ad ready the
    // routine simply ends.
    if (Ads().IsInterstitialReady(InterstitialAdUnitId()))
        Ads().ShowInterstitial(InterstitialAdUnitId());
}

engine::Routine AdsManager::RewardedRoutine() {
    co_await engine::WaitForSecondsRealtime(0.25f);
    // Two quick presses start two routines. The first to wake sets rewardedShowing; the second
    // leaves here with the flags untouched, so the ad on screen can still be paid for.
    if (rewardedShowing)
        co_return;
    if (Ads().IsRewardedReady(RewardedAdUnitId())) {
        // Set before the call, so that a display failure reported during ShowRewarded can clear it
        // and is not overwritten.
        rewardedShowing = true;
        Ads().ShowRewarded(RewardedAdUnitId());
    } else {
        // Nothing to watch: a request must not linger and ride on a later reward.
        skipLevel = false;
        rewardKalash = false;
    }
}

void AdsManager::OnInterstitialLoadedEvent() {
    engine::Log::Info("Interstitial loaded");
    // A success ends the run of failures, so the next failure waits 2 seconds again.
    interstitialRetryAttempt = 0;
}

void AdsManager::OnInterstitialLoadFailedEvent() {
    // Counted before the delay is worked out: the first failure waits 2 seconds, the third 8.
    ++interstitialRetryAttempt;
    Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt));
}

void AdsManager::OnInterstitialDisplayFailedEvent() {
    // No back-off here, and the retry counter stays as it is: the load had worked, only the
    // showing failed.
    LoadInterstitial();
}

void AdsManager::OnInterstitialHiddenEvent() {
    engine::Log::Info("Interstitial dismissed");
    LoadInterstitial();
    // The two flags on the level decide what follows the ad; with neither set, no level change
    // happens here.
    if (level && level->loadNextLevel)
        level->NextLevel();
    if (level && level->retryLevel)
        level->Retry();
    // The next interstitial waits another 30 seconds of play; the gate shuts at once, not at
    // the timer's next tick.
    AdsTimer::Timer = 0.0f;
    AdsTimer::Finished = false;
}

void AdsManager::OnInterstitialRevenuePaidEvent() {
    engine::Log::Info("Interstitial revenue paid");
    (void)Ads().GetSdkConfiguration();
}

void AdsManager::OnInterstitialClickedEvent() {
    engine::Log::Info("Interstitial clicked");
    LoadInterstitial();
}

void AdsManager::OnRewardedAdLoadedEvent() {
    engine::Log::Info("Rewarded loaded");
    if (_onRewardedLoaded)
        _onRewardedLoaded->Raise();
    rewardedRetryAttempt = 0;
}

void AdsManager::OnRewardedAdLoadFailedEvent() {
    // Counted apart from the interstitials, so trouble with one format does not lengthen the waits
    // of the other.
    ++rewardedRetryAttempt;
    Invoke("LoadRewarded", RetryDelay(rewardedRetryAttempt));
}

void AdsManager::OnRewardedAdDisplayFailedEvent() {
    // Nothing was watched, so the request is cancelled, and the guard in RewardedRoutine opens for
    // the next one.
    rewardedShowing = false;
    skipLevel = false;
    rewardKalash = false;
    LoadRewarded();
}

void AdsManager::OnRewardedAdDisplayedEvent() {
    engine::Log::Info("Rewarded ad displayed");
}

void AdsManager::OnRewardedAdHiddenEvent() {
    engine::Log::Info("Rewarded dismissed");
    // Left set, this would make RewardedRoutine turn away each later request.
    rewardedShowing = false;
    // The request stays: networks may report the reward after the ad has hidden. The next
    // request replaces it.
    LoadRewarded();
}

void AdsManager::OnRewardedAdRevenuePaidEvent() {
    engine::Log::Info("Rewarded revenue paid");
    (void)Ads().GetSdkConfiguration();
}

void AdsManager::OnRewardedAdClickedEvent() {
    engine::Log::Info("Rewarded clicked");
    LoadRewarded();
}

// SkipLevel and RewardKalash each set one flag and clear the other, so a report pays for one thing
// at most. After ShowRewarded neither is set and the reward is only logged.
void AdsManager::OnRewardedAdReceivedRewardEvent() {
    engine::Log::Info("Rewarded received");
    if (skipLevel && level) {
        // Cleared before the level changes, so a repeated report does not skip a second level.
        skipLevel = false;
        level->loadNextLevel = true;
        level->NextLevel();
    }
    if (rewardKalash) {
        engine::Log::Info("Rewarded succesfull!");
        GrantKalash();
    }
}
