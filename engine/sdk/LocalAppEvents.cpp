/*
 * Writes activations and app events to the journal at once, while the initialisation and hide-game
 * callbacks go through the main-thread queue. Posted work holds self_ weakly, so it is dropped if
 * this object is destroyed before the drain.
 */
#include "engine/sdk/LocalAppEvents.h"

#include <memory>
#include <utility>

#include "engine/sdk/EventJournal.h"
#include "engine/sdk/MainThreadQueue.h"

namespace engine {

LocalAppEvents::LocalAppEvents(EventJournal& journal, MainThreadQueue& queue)
    : journal_(journal), queue_(queue), self_(std::make_shared<LocalAppEvents*>(this)) {}

LocalAppEvents::~LocalAppEvents() = default;

void LocalAppEvents::Init(std::function<void()> onInitComplete,
                          std::function<void(bool)> onHideGame) {
    onHideGame_ = std::move(onHideGame);
    // onInitComplete runs even when the journal could not be opened, so the caller has to ask
    // isInitialized() for the outcome.
    queue_.Post([weak = std::weak_ptr(self_), done = std::move(onInitComplete)] {
        auto self = weak.lock();
        if (!self)
            return;
        (*self)->initialized_ = (*self)->journal_.Open();
        if (done)
            done();
    });
}

void LocalAppEvents::ActivateApp() {
    journal_.Write("app_events", "activation", "", {});
}

void LocalAppEvents::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                 const AnalyticsParams& params) {
    journal_.Write("app_events", "event", name, params, valueToSum);
}

void LocalAppEvents::SetGameShown(bool shown) {
    queue_.Post([weak = std::weak_ptr(self_), shown] {
        auto self = weak.lock();
        if (self && (*self)->onHideGame_)
            (*self)->onHideGame_(shown);
    });
}

}  // namespace engine
