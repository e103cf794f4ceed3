#pragma once
#include <cstdint>

namespace engine {

class Runtime;
class Window;

/// The windowed frame loop: pumps the window's events (the pointer), steps the runtime by the
/// real time since the last frame, and waits out the rest of the frame when
/// Application::targetFrameRate() is set. While the window is minimised or in the background
/// no frame runs, so game time (and everything else) holds, and the time away is not counted.
///
///     auto window = engine::Window::Open();
///     engine::Runtime runtime;
///     runtime.GetOrAdd<engine::RenderSystem>().UseWindow(*window);
///     engine::WindowLoop loop(runtime, *window);
///     while (loop.RunFrame()) {}
class WindowLoop {
public:
    /// Longest real time one frame steps, seconds; a longer stall counts as this.
    static constexpr float kMaxFrameTime = 0.1f;
    /// Milliseconds a suspended window sleeps between event checks.
    static constexpr int kSuspendedWaitMs = 100;

    WindowLoop(Runtime& runtime, Window& window);

    /// Runs one frame (or waits while suspended). False once the window was closed or
    /// Application::Quit() was called.
    bool RunFrame();
    /// Frames stepped so far.
    int64_t frames() const { return frames_; }

private:
    Runtime& runtime_;
    Window& window_;
    uint64_t last_ = 0;  // performance counter at the previous frame; 0 before the first
    int64_t frames_ = 0;
};

}  // namespace engine
