#pragma once
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace engine {

/// A callback list of an SDK. Subscribers fire in order of addition, on the main thread; one
/// that throws is logged as an error and does not keep the others from running.
template <class... Args>
class SdkCallback {
public:
    Subscription Add(std::function<void(Args...)> handler) {
        return event_.Add([h = std::move(handler)](Args... args) {
            Runtime::Guard("SDK callback", nullptr, [&] { h(args...); });
        });
    }
    void Remove(Subscription id) { event_.Remove(id); }
    size_t count() const { return event_.count(); }
    void Invoke(Args... args) const { event_.Invoke(args...); }

private:
    Event<Args...> event_;
};

}  // namespace engine
