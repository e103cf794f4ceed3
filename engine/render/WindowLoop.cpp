/*
 * Drives the game one frame at a time: it pumps events, stops on a quit request, waits while the
 * window is suspended, and otherwise steps the runtime and sleeps off any spare time.
 */
#include "engine/render/WindowLoop.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Window.h"

namespace engine {

WindowLoop::WindowLoop(Runtime& runtime, Window& window) : runtime_(runtime), window_(window) {}

bool WindowLoop::RunFrame() {
    window_.PumpEvents();
    if (window_.quitRequested() || Application::quitRequested())
        return false;
    if (window_.suspended()) {
        window_.WaitEvents(kSuspendedWaitMs);
        // Makes the next frame step the default 1/60 s instead of the time spent away.
        last_ = 0;
        return !window_.quitRequested() && !Application::quitRequested();
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t now = SDL_GetPerformanceCounter();
    float dt = 1.0f / 60.0f;
    if (last_ != 0) {
        dt = static_cast<float>(static_cast<double>(now - last_) / frequency);
        dt = std::clamp(dt, 1e-4f, kMaxFrameTime);
    }
    last_ = now;
    runtime_.Step(dt);
    ++frames_;

    const int target = Application::targetFrameRate();
    if (target > 0) {
        const double budget = 1.0 / target;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // At a target of 30 the budget is 33.3 ms; after 10 ms of work the delay is 23 ms, the
        // fraction being dropped.
        if (spent < budget)
            SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    return !window_.quitRequested() && !Application::quitRequested();
}

}  // namespace engine
