#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };
    Kind kind = Kind::None;
    double until = 0;   ///< game or unscaled time to resume at (seconds)
    int64_t frame = 0;  ///< frame in which it suspended
    std::function<bool()> predicate;
};

/// A timed routine: a coroutine owned by a behaviour, resumed by the frame loop.
///   engine::Routine Blink() { co_await engine::WaitForSeconds(0.5f); ... }
///   StartRoutine(Blink());
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }
    /// Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Identifies a started routine for StopRoutine; 0 is none.
using RoutineHandle = uint64_t;

namespace detail {
void SuspendRoutine(Routine::Handle h, RoutineWait::Kind kind, double seconds,
                    std::function<bool()> predicate = {});
}

/// Waits `seconds` of game time (scaled; frozen at time scale 0). Zero waits one frame.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SuspendRoutine(h, RoutineWait::Kind::GameSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of unscaled time.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SuspendRoutine(h, RoutineWait::Kind::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

/// Resumes on the next frame, after the frame ticks.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SuspendRoutine(h, RoutineWait::Kind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

/// Resumes at the end of this frame, after rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SuspendRoutine(h, RoutineWait::Kind::EndOfFrame, 0);
    }
    void await_resume() const noexcept {}
};

/// Resumes on the first frame (checked after the frame ticks) where `predicate` is true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        detail::SuspendRoutine(h, RoutineWait::Kind::Until, 0, std::move(predicate));
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
