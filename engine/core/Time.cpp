#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {
namespace {
const TimeState& T() {
    return Runtime::Current().time();
}
int g_targetFrameRate = -1;
bool g_headless = true;
bool g_quit = false;
bool g_focused = true;
int64_t g_focusLosses = 0;
#ifdef NDEBUG
bool g_debugBuild = false;
#else
bool g_debugBuild = true;
#endif
}  // namespace

double Time::timeAsDouble() {
    return T().time;
}
float Time::deltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    Runtime::Current().mutableTime().fixedDeltaTime = std::clamp(seconds, 0.0001f, 1.0f);
}
float Time::fixedTime() {
    return static_cast<float>(T().fixedTime);
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(T().realtime);
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    Runtime::Current().mutableTime().timeScale = std::max(0.0f, scale);
}
int64_t Time::frameCount() {
    return T().frameCount;
}
float Time::maximumDeltaTime() {
    return T().maximumDeltaTime;
}
bool Time::inFixedTimeStep() {
    return T().inFixedStep;
}

int Application::targetFrameRate() {
    return g_targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    g_targetFrameRate = fps <= 0 ? -1 : fps;
}
bool Application::isHeadless() {
    return g_headless;
}
void Application::SetHeadless(bool headless) {
    g_headless = headless;
}
bool Application::isDebugBuild() {
    return g_debugBuild;
}
void Application::SetDebugBuild(bool debug) {
    g_debugBuild = debug;
}
void Application::Quit() {
    g_quit = true;
}
bool Application::quitRequested() {
    return g_quit;
}
void Application::ClearQuit() {
    g_quit = false;
}
bool Application::isFocused() {
    return g_focused;
}
void Application::SetFocused(bool focused) {
    if (g_focused && !focused)
        ++g_focusLosses;
    g_focused = focused;
}
int64_t Application::focusLosses() {
    return g_focusLosses;
}

}  // namespace engine
