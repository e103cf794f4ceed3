#pragma once
#include <coroutine>

namespace engine {

/// A delayed task: a fire-and-forget coroutine that starts at once, waits real milliseconds
/// with `co_await Delay(ms)`, resumes on the main thread during the frame, is not owned by any
/// behaviour (so it must check that the objects it touches still exist), and is dropped when
/// the runtime shuts down. An exception ends the task and is logged.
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
    int milliseconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
