#pragma once
#include <coroutine>
#include <memory>

namespace engine {

class Object;
struct ObjectControl;

/// A delayed task: a fire-and-forget coroutine that starts at once, waits real milliseconds
/// with `co_await Delay(ms)`, resumes on the main thread during the frame, is not owned by any
/// behaviour (so it must check that the objects it touches still exist, or wait with
/// `Delay(ms, owner)` to end with its owner), and is dropped when the runtime shuts down. An
/// exception ends the task and is logged.
class Task {
public:
    struct promise_type {
        Task get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
};

/// Waits `milliseconds` of unscaled time (>= 0; 0 resumes on the next frame).
struct Delay {
    explicit Delay(int ms) : milliseconds(ms) {}
    /// Waits as above while `owner` lives: once it is destroyed the task ends where it waits (its
    /// frame is freed) instead of resuming on a dangling `this`.
    Delay(int ms, const Object& owner);
    int milliseconds;
    std::shared_ptr<ObjectControl> owner;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
