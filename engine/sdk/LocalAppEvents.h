#pragma once
#include <functional>
#include <memory>

#include "engine/sdk/AppEvents.h"

namespace engine {

class EventJournal;
class MainThreadQueue;

/// The local app-events SDK: activations and app events become lines of the event journal
/// (service "app_events", kinds "activation" and "event"). Initialisation succeeds once the
/// journal can be opened; it completes on the next frame.
class LocalAppEvents final : public AppEvents {
public:
    LocalAppEvents(EventJournal& journal, MainThreadQueue& queue);
    ~LocalAppEvents() override;

    bool isInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete,
              std::function<void(bool isGameShown)> onHideGame) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AnalyticsParams& params) override;

    /// Covers (false) or uncovers (true) the game as an SDK dialog would; the hide-game
    /// callback hears of it on the next frame.
    void SetGameShown(bool shown);

private:
    EventJournal& journal_;
    MainThreadQueue& queue_;
    bool initialized_ = false;
    std::function<void(bool)> onHideGame_;
    std::shared_ptr<LocalAppEvents*> self_;
};

}  // namespace engine
