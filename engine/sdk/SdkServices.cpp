/*
 * Makes each service on first request and returns the same one afterwards, so ad settings and the
 * analytics output must be chosen before the service using them exists. The local sinks share one
 * journal, and the local ad network and app events share one queue, which BeginFrame empties.
 */
#include "engine/sdk/SdkServices.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AppEvents.h"
#include "engine/sdk/EventJournal.h"
#include "engine/sdk/HouseAdNetwork.h"
#include "engine/sdk/LocalAnalytics.h"
#include "engine/sdk/LocalAppEvents.h"
#include "engine/storage/DataFolder.h"

namespace engine {

SdkServices& SdkServices::Get() {
    return Runtime::Current().GetOrAdd<SdkServices>();
}

SdkServices::SdkServices() = default;

// Members go in reverse order: the sinks before the journal they write to, the queue last.
SdkServices::~SdkServices() = default;

const AdSettings& SdkServices::adSettings() {
    if (!adSettings_) {
        try {
            adSettings_ = AdSettings::Load(DataFolder::path());
        } catch (const std::exception& e) {
            // The default settings are kept, so the load is not tried again and the error is
            // logged once.
            Log::Error(std::string("ads are off for this run: ") + e.what());
            adSettings_ = AdSettings{};
        }
    }
    return *adSettings_;
}

void SdkServices::UseAdSettings(AdSettings settings) {
    if (ads_)
        throw std::logic_error("ad settings changed after the ad network was made");
    adSettings_ = std::move(settings);
}

AdNetwork& SdkServices::ads() {
    if (!ads_)
        ads_ = std::make_unique<HouseAdNetwork>(adSettings(), queue_);
    return *ads_;
}

// Replaces and destroys any earlier network, so references obtained from ads() before this call
// become invalid.
void SdkServices::InstallAds(std::unique_ptr<AdNetwork> network) {
    ads_ = std::move(network);
}

void SdkServices::UseAnalyticsOutput(std::filesystem::path file) {
    // Asking for the local analytics() or appEvents() already creates the journal, so this can
    // throw before an event is sent.
    if (journal_)
        throw std::logic_error("analytics output changed after the first event");
    analyticsOutput_ = std::move(file);
}

EventJournal& SdkServices::journal() {
    if (!journal_) {
        std::filesystem::path file;
        // An output set to an empty path still wins over the data folder and keeps the lines in
        // memory.
        if (analyticsOutput_)
            file = *analyticsOutput_;
        else if (!DataFolder::path().empty())
            file = DataFolder::path() / EventJournal::kFileName;
        journal_ = std::make_unique<EventJournal>(std::move(file));
    }
    return *journal_;
}

Analytics& SdkServices::analytics() {
    if (!analytics_)
        analytics_ = std::make_unique<LocalAnalytics>(journal());
    return *analytics_;
}

AppEvents& SdkServices::appEvents() {
    if (!appEvents_)
        appEvents_ = std::make_unique<LocalAppEvents>(journal(), queue_);
    return *appEvents_;
}

void SdkServices::InstallAnalytics(std::unique_ptr<Analytics> analytics) {
    analytics_ = std::move(analytics);
}

void SdkServices::InstallAppEvents(std::unique_ptr<AppEvents> appEvents) {
    appEvents_ = std::move(appEvents);
}

void SdkServices::BeginFrame() {
    // Tests the pointer instead of calling ads(), which would create a network nobody asked for.
    // Updating before the drain delivers callbacks posted by this update in the same frame.
    if (ads_)
        ads_->Update(Time::unscaledDeltaTime());
    queue_.Drain();
}

}  // namespace engine
