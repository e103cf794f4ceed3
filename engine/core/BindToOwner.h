#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
template <class T, class F, class... A>
decltype(auto) InvokeForOwner(T* owner, F& call, A&&... args) {
    if constexpr (std::is_member_function_pointer_v<F>)
        return std::invoke(call, owner, std::forward<A>(args)...);
    else
        return std::invoke(call, std::forward<A>(args)...);
}
}  // namespace detail

/// Wraps `call` so that it runs only while `owner` lives: a destroyed owner's call is skipped
/// (a call that returns a value gives its default, e.g. false), never run on a dangling `this`.
/// `call` is a method of the owner's class (called on the owner with the arguments) or any
/// callable (called with the arguments, typically capturing `this`).
template <class T, class F>
auto BindToOwner(T* owner, F call) {
    return [ref = Ref<T>(owner), call = std::move(call)](auto&&... args) mutable {
        using R = decltype(detail::InvokeForOwner(ref.get(), call,
                                                  std::forward<decltype(args)>(args)...));
        T* alive = ref.get();
        if (alive == nullptr) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return detail::InvokeForOwner(alive, call, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace engine
