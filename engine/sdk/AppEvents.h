#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/sdk/AnalyticsParams.h"

namespace engine {

/// An app-events SDK: app activations and named app events. Callbacks arrive on the main
/// thread, never from inside the call that caused them.
class AppEvents {
public:
    virtual ~AppEvents() = default;

    virtual bool isInitialized() const = 0;
    /// Starts the SDK. `onInitComplete` runs once the attempt is over (successful or not:
    /// ask isInitialized); `onHideGame` runs whenever the SDK covers (false) or uncovers (true)
    /// the game.
    virtual void Init(std::function<void()> onInitComplete,
                      std::function<void(bool isGameShown)> onHideGame) = 0;
    virtual void ActivateApp() = 0;
    /// `valueToSum` absent means the event carries no value (not a value of 0).
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const AnalyticsParams& params) = 0;
};

}  // namespace engine
