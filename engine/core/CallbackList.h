#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {

/// One call written by a designer: a method of a target object by name, with an optional
/// constant argument (without one, the list's own argument is passed on when the method takes
/// one).
struct PersistentCall {
    Ref<Object> target;
    std::string method;
    bool hasArgument = false;
    Value argument;
};

namespace detail {
/// Calls one persistent call; a missing target is skipped, a missing method or a throwing call
/// is logged as an error and does not stop the list.
void InvokePersistent(const PersistentCall& call, const Value* dynamicArgument);
/// Throws when `call` names a method its target's class does not have.
void ValidatePersistent(const PersistentCall& call);
Value WritePersistentCalls(const std::vector<PersistentCall>& calls);
std::vector<PersistentCall> ReadPersistentCalls(const Value& value);
}  // namespace detail

/// Designer callback list: persistent calls from scene files, then code-added listeners, fired
/// in that order by Invoke.
template <class... Args>
class CallbackList {
public:
    std::vector<PersistentCall> persistentCalls;

    Subscription AddListener(std::function<void(Args...)> listener) {
        return listeners_.Add(std::move(listener));
    }
    /// Adds `call` (a method of `owner` or a callable) for as long as `owner` lives.
    template <class T, class F>
    Subscription AddListener(T* owner, F call) {
        return listeners_.Add(owner, std::move(call));
    }
    void RemoveListener(Subscription id) { listeners_.Remove(id); }
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t listenerCount() const { return listeners_.count(); }

    void Invoke(Args... args) const {
        if (!persistentCalls.empty()) {
            // A call may destroy the list's owner: work on a copy.
            const std::vector<PersistentCall> calls = persistentCalls;
            if constexpr (sizeof...(Args) == 1) {
                Value dynamic = (FieldCodec<std::decay_t<Args>>::Write(args), ...);
                for (const auto& call : calls)
                    detail::InvokePersistent(call, &dynamic);
            } else {
                for (const auto& call : calls)
                    detail::InvokePersistent(call, nullptr);
            }
        }
        listeners_.Invoke(args...);
    }

private:
    Event<Args...> listeners_;
};

template <class... Args>
struct FieldCodec<CallbackList<Args...>> {
    static void Read(CallbackList<Args...>& out, const Value& value) {
        out.persistentCalls = detail::ReadPersistentCalls(value);
    }
    static Value Write(const CallbackList<Args...>& in) {
        return detail::WritePersistentCalls(in.persistentCalls);
    }
};

}  // namespace engine
