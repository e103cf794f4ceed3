#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/Subsystem.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/MainThreadQueue.h"

namespace engine {

class AdNetwork;
class Analytics;
class AppEvents;
class EventJournal;

/// The SDKs of one run and their main-thread delivery. At the start of every frame the ad
/// network advances and the callbacks queued for the main thread run. Unless others are
/// installed, the local implementations are made on first use: the house-ad network over the
/// ad settings of the data folder, and the analytics and app-events sinks writing to the event
/// journal (`<data folder>/analytics.jsonl`, or the file set by UseAnalyticsOutput).
class SdkServices final : public Subsystem {
public:
    /// The current Runtime's services (added on first use).
    static SdkServices& Get();

    SdkServices();
    ~SdkServices() override;

    MainThreadQueue& mainThread() { return queue_; }

    /// Loaded from the data folder on first use (AdSettings::Load). A settings file that
    /// cannot be read is logged and leaves the ads switched off for this run (no key).
    const AdSettings& adSettings();
    /// Uses `settings` instead; only before the ad network is first used.
    void UseAdSettings(AdSettings settings);

    AdNetwork& ads();
    void InstallAds(std::unique_ptr<AdNetwork> network);

    /// Journal file for events; only before the first event. Empty keeps them in memory.
    void UseAnalyticsOutput(std::filesystem::path file);
    EventJournal& journal();
    Analytics& analytics();
    AppEvents& appEvents();
    void InstallAnalytics(std::unique_ptr<Analytics> analytics);
    void InstallAppEvents(std::unique_ptr<AppEvents> appEvents);

    void BeginFrame() override;

private:
    MainThreadQueue queue_;
    std::optional<AdSettings> adSettings_;
    std::unique_ptr<AdNetwork> ads_;
    std::optional<std::filesystem::path> analyticsOutput_;
    std::unique_ptr<EventJournal> journal_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<AppEvents> appEvents_;
};

}  // namespace engine
