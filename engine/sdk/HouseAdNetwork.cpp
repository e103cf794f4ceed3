/*
 * Keeps one ad slot per format and moves it through Idle, Loading and Ready: Load starts a
 * countdown, Update runs it down in unscaled seconds, and FinishLoad decides between Ready and a
 * failure. Show spends the Ready ad and records it in showing_, which admits one ad at a time
 * across both formats, until EndShow clears it. InitializeSdk must have accepted the key given to
 * SetSdkKey before loads and shows are taken. Outcomes are posted to the queue instead of being
 * called directly, so subscribers hear of them when it is drained, after the state has already
 * changed.
 */
#include "engine/sdk/HouseAdNetwork.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/HouseAdOverlay.h"
#include "engine/sdk/MainThreadQueue.h"

namespace engine {

namespace {
constexpr const char* kNetworkName = "House";

const char* FormatName(AdFormat format) {
    return format == AdFormat::Rewarded ? "rewarded" : "interstitial";
}

// A non-zero seed makes the sequence of fills and no-fills repeatable; zero asks the system for a
// different one each run.
uint32_t SeedOf(const HouseAdSettings& house) {
    if (house.seed != 0)
        return house.seed;
    std::random_device device;
    return device();
}
}  // namespace

// The seed is read from settings_, not from the parameter, which has already been moved from. That
// works because settings_ is declared before random_. self_ owns only a pointer to this network,
// not the network itself: when it dies with the network, weak copies in posted work stop locking.
HouseAdNetwork::HouseAdNetwork(AdSettings settings, MainThreadQueue& queue)
    : settings_(std::move(settings)),
      queue_(queue),
      random_(SeedOf(settings_.house)),
      self_(std::make_shared<HouseAdNetwork*>(this)) {
    // Both slots are made here and the vector does not grow afterwards, so pointers returned by
    // Find stay valid.
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        Slot slot;
        slot.unitId = format == AdFormat::Rewarded ? settings_.rewardedAdUnitId
                                                   : settings_.interstitialAdUnitId;
        slot.format = format;
        slots_.push_back(std::move(slot));
    }
}

HouseAdNetwork::~HouseAdNetwork() = default;

template <class Fire>
void HouseAdNetwork::PostCallback(AdFormat format, Fire fire) {
    // The format picks the callback set when the work runs, so `fire` is a generic lambda that
    // must compile for both sets.
    queue_.Post([weak = std::weak_ptr(self_), format, fire = std::move(fire)] {
        auto self = weak.lock();
        if (!self)
            return;
        if (format == AdFormat::Rewarded)
            fire((*self)->rewarded());
        else
            fire((*self)->interstitial());
    });
}

void HouseAdNetwork::SetSdkKey(std::string key) {
    key_ = std::move(key);
}

void HouseAdNetwork::InitializeSdk() {
    if (key_.empty()) {
        Log::Error("house ads: cannot initialise: the SDK key is not set");
        return;
    }
    if (!AdSettings::IsValidSdkKey(key_)) {
        Log::Error("house ads: cannot initialise: the SDK key is malformed (expected " +
                   std::to_string(AdSettings::kSdkKeyLength) + " letters, digits, '-' or '_')");
        return;
    }
    // A refusal leaves initialized_ as it was, so a bad key given later does not undo an earlier
    // success.
    if (key_ != settings_.sdkKey) {
        Log::Error("house ads: cannot initialise: the SDK key is not this app's key");
        return;
    }
    // Takes effect at once, while sdkInitialized fires only at the drain; a load requested in
    // between is already accepted.
    initialized_ = true;
    queue_.Post([weak = std::weak_ptr(self_), config = GetSdkConfiguration()] {
        if (auto self = weak.lock())
            (*self)->sdkInitialized().Invoke(config);
    });
}

AdSdkConfiguration HouseAdNetwork::GetSdkConfiguration() const {
    return {};
}

HouseAdNetwork::Slot* HouseAdNetwork::Find(const std::string& unitId, AdFormat format) {
    // The format must match too, so a rewarded id passed to LoadInterstitial is unknown. The empty
    // check keeps an unconfigured unit, whose slot id is empty, from matching an empty request.
    for (auto& s : slots_)
        if (s.format == format && s.unitId == unitId && !unitId.empty())
            return &s;
    return nullptr;
}

const HouseAdNetwork::Slot* HouseAdNetwork::Find(const std::string& unitId, AdFormat format) const {
    // The other overload changes nothing, so the cast only lets both share one search.
    return const_cast<HouseAdNetwork*>(this)->Find(unitId, format);
}

void HouseAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    Load(AdFormat::Interstitial, adUnitId);
}
void HouseAdNetwork::LoadRewarded(const std::string& adUnitId) {
    Load(AdFormat::Rewarded, adUnitId);
}
void HouseAdNetwork::ShowInterstitial(const std::string& adUnitId) {
    Show(AdFormat::Interstitial, adUnitId);
}
void HouseAdNetwork::ShowRewarded(const std::string& adUnitId) {
    Show(AdFormat::Rewarded, adUnitId);
}

bool HouseAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    const Slot* s = Find(adUnitId, AdFormat::Interstitial);
    return s != nullptr && s->state == Slot::State::Ready;
}

bool HouseAdNetwork::IsRewardedReady(const std::string& adUnitId) const {
    const Slot* s = Find(adUnitId, AdFormat::Rewarded);
    return s != nullptr && s->state == Slot::State::Ready;
}

void HouseAdNetwork::Load(AdFormat format, const std::string& unitId) {
    if (!initialized_) {
        PostLoadFailed(format, unitId, {AdErrorCode::NotInitialized, "the SDK is not initialised"});
        return;
    }
    Slot* slot = Find(unitId, format);
    if (slot == nullptr) {
        PostLoadFailed(format, unitId,
                       {AdErrorCode::UnknownAdUnit,
                        std::string("not one of this app's ") + FormatName(format) + " units"});
        return;
    }
    // Two loads in a row give one answer, and loading a Ready slot announces the ad it already
    // holds instead of serving a new one.
    switch (slot->state) {
        case Slot::State::Loading:
            return;  // the load under way answers
        case Slot::State::Ready:
            PostCallback(format, [unitId, ad = slot->ad](auto& c) { c.loaded.Invoke(unitId, ad); });
            return;
        case Slot::State::Idle:
            slot->state = Slot::State::Loading;
            // The latency is copied when the load starts, so changing the setting affects later
            // loads only. With 0.5 s and frames of 0.2 s, the third Update answers; even a latency
            // of 0 waits for the next Update.
            slot->remaining = settings_.house.loadLatencySeconds;
            return;
    }
}

void HouseAdNetwork::FinishLoad(Slot& slot) {
    HouseAdSettings& house = settings_.house;
    // Injected failures come before the random draw, so they use up no number of a seeded
    // sequence. The count is shared by both formats.
    if (house.failLoads > 0) {
        --house.failLoads;
        slot.state = Slot::State::Idle;
        PostLoadFailed(slot.format, slot.unitId,
                       {AdErrorCode::InjectedFailure, "load failure injected by the settings"});
        return;
    }
    // The draw lies in [0, 1): a fill rate of 0 refuses every load, and 0.25 fills about one in
    // four.
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) >= house.fillRate) {
        slot.state = Slot::State::Idle;
        PostLoadFailed(slot.format, slot.unitId, {AdErrorCode::NoFill, "no ad to show"});
        return;
    }
    slot.state = Slot::State::Ready;
    // served_ counts over both formats, so an interstitial followed by a rewarded ad gives
    // "house-interstitial-1" and "house-rewarded-2".
    slot.ad = AdInfo{
        slot.unitId, slot.format, kNetworkName,
        std::string("house-") + FormatName(slot.format) + "-" + std::to_string(++served_), 0.0};
    PostCallback(slot.format,
                 [unitId = slot.unitId, ad = slot.ad](auto& c) { c.loaded.Invoke(unitId, ad); });
}

void HouseAdNetwork::PostLoadFailed(AdFormat format, const std::string& unitId, AdErrorInfo error) {
    PostCallback(format, [unitId, error = std::move(error)](auto& c) {
        c.loadFailed.Invoke(unitId, error);
    });
}

void HouseAdNetwork::PostDisplayFailed(AdFormat format, const std::string& unitId,
                                       AdErrorInfo error, AdInfo ad) {
    PostCallback(format, [unitId, error = std::move(error), ad = std::move(ad)](auto& c) {
        c.displayFailed.Invoke(unitId, error, ad);
    });
}

void HouseAdNetwork::Show(AdFormat format, const std::string& unitId) {
    // Fills the ad argument of failures that occur before a loaded ad has been chosen.
    AdInfo none{unitId, format, kNetworkName, "", 0.0};
    if (!initialized_) {
        PostDisplayFailed(format, unitId,
                          {AdErrorCode::NotInitialized, "the SDK is not initialised"}, none);
        return;
    }
    // Checked before the slot is touched, so a show refused here leaves a loaded ad Ready for
    // later.
    if (showing_) {
        PostDisplayFailed(format, unitId, {AdErrorCode::AlreadyShowing, "another ad is showing"},
                          none);
        return;
    }
    Slot* slot = Find(unitId, format);
    if (slot == nullptr) {
        PostDisplayFailed(format, unitId,
                          {AdErrorCode::UnknownAdUnit,
                           std::string("not one of this app's ") + FormatName(format) + " units"},
                          none);
        return;
    }
    if (slot->state != Slot::State::Ready) {
        PostDisplayFailed(format, unitId, {AdErrorCode::AdNotReady, "no ad is loaded"}, none);
        return;
    }
    // The ad is spent even if the display then fails, so another show needs a new load. slot->ad
    // keeps its contents and is still read below.
    slot->state = Slot::State::Idle;
    if (settings_.house.failDisplays > 0) {
        --settings_.house.failDisplays;
        PostDisplayFailed(
            format, unitId,
            {AdErrorCode::InjectedFailure, "display failure injected by the settings"}, slot->ad);
        return;
    }
    const float seconds = format == AdFormat::Rewarded ? settings_.house.rewardedSeconds
                                                       : settings_.house.interstitialSeconds;
    showing_ = Showing{slot->ad, seconds, false};
    // The ad covers the game as on a phone, where the game stops while it shows.
    pausedTimeScale_ = Time::timeScale();
    // The countdown keeps running because Update is given unscaled time.
    Time::SetTimeScale(0.0f);
    if (!Application::isHeadless()) {
        std::weak_ptr<HouseAdNetwork*> weak = self_;
        overlay_ = std::make_unique<HouseAdOverlay>(
            format,
            [weak] {
                if (auto self = weak.lock())
                    (*self)->Close();
            },
            [weak] {
                if (auto self = weak.lock())
                    (*self)->Click();
            });
        overlay_->SetCountdown(seconds);
        // A rewarded ad can be left from the start, at the cost of the reward; an interstitial's
        // button stays hidden until Update sees the countdown end.
        overlay_->SetCloseable(format == AdFormat::Rewarded);
    }
    queue_.Post([weak = std::weak_ptr(self_), format, unitId, ad = slot->ad] {
        auto self = weak.lock();
        if (!self)
            return;
        if (format == AdFormat::Rewarded) {
            (*self)->rewarded().displayed.Invoke(unitId, ad);
            (*self)->rewarded().revenuePaid.Invoke(unitId, ad);
        } else {
            (*self)->interstitial().revenuePaid.Invoke(unitId, ad);
        }
    });
}

void HouseAdNetwork::Update(float unscaledDeltaTime) {
    // Loads advance before the showing check, so the next ad can load while one covers the game.
    for (auto& slot : slots_) {
        if (slot.state != Slot::State::Loading)
            continue;
        slot.remaining -= unscaledDeltaTime;
        if (slot.remaining <= 0.0f)
            FinishLoad(slot);
    }
    if (!showing_)
        return;
    // This reference points into showing_, which EndShow resets, so it must not be used after that
    // call.
    Showing& show = *showing_;
    show.remaining = std::max(0.0f, show.remaining - unscaledDeltaTime);
    if (overlay_)
        overlay_->SetCountdown(show.remaining);
    if (show.remaining > 0.0f)
        return;
    // A windowed ad stays up at zero until it is closed, so this point is reached every frame; the
    // flag keeps the reward to one. Posting it before EndShow puts receivedReward ahead of hidden
    // in the queue.
    if (show.ad.format == AdFormat::Rewarded && !show.rewarded) {
        show.rewarded = true;
        queue_.Post([weak = std::weak_ptr(self_), ad = show.ad] {
            if (auto self = weak.lock())
                (*self)->rewarded().receivedReward.Invoke(ad.adUnitId, AdReward{"reward", 1}, ad);
        });
    }
    if (!overlay_) {
        EndShow();  // headless: nobody is there to press close
    } else {
        overlay_->SetCloseable(true);
    }
}

float HouseAdNetwork::countdown() const {
    return showing_ ? showing_->remaining : 0.0f;
}

bool HouseAdNetwork::Close() {
    if (!showing_)
        return false;
    // A rewarded ad closed with 4 s left gets through here and ends with hidden alone, since the
    // reward is posted only at zero.
    if (showing_->ad.format == AdFormat::Interstitial && showing_->remaining > 0.0f)
        return false;
    EndShow();
    return true;
}

bool HouseAdNetwork::Click() {
    if (!showing_)
        return false;
    PostCallback(showing_->ad.format,
                 [ad = showing_->ad](auto& c) { c.clicked.Invoke(ad.adUnitId, ad); });
    return true;
}

// Needs a showing ad. The ad is copied first because the reset destroys the original, and hidden
// still has to report it. By the time hidden is delivered, showing_ is empty, so a subscriber may
// show the next ad from there.
void HouseAdNetwork::EndShow() {
    const AdInfo ad = showing_->ad;
    showing_.reset();
    overlay_.reset();
    Time::SetTimeScale(pausedTimeScale_);
    PostCallback(ad.format, [ad](auto& c) { c.hidden.Invoke(ad.adUnitId, ad); });
}

}  // namespace engine
