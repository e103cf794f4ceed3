#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/BindToOwner.h"

namespace engine {

/// Identifies one subscription of an Event or CallbackList listener; 0 is none.
using Subscription = uint64_t;

/// Multicast callback list: subscribers fire in order of addition. A fire works on the list as
/// it was when the fire began, so handlers may add or remove subscriptions safely.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Subscription Add(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    /// Subscribes `call` (a method of `owner` or a callable) for as long as `owner` lives; once
    /// it is destroyed the subscription is skipped (and still removable by its id).
    template <class T, class F>
    Subscription Add(T* owner, F call) {
        return Add(Handler(BindToOwner(owner, std::move(call))));
    }
    void Remove(Subscription id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == id) {
                handlers_.erase(it);
                return;
            }
        }
    }
    void Clear() { handlers_.clear(); }
    size_t count() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

    void Invoke(Args... args) const {
        if (handlers_.empty())
            return;
        auto snapshot = handlers_;
        for (auto& entry : snapshot)
            entry.second(args...);
    }

private:
    std::vector<std::pair<Subscription, Handler>> handlers_;
    Subscription lastId_ = 0;
};

}  // namespace engine
