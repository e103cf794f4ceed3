#pragma once
#include <cstdint>

namespace engine {

/// The frame clock. Game time, frame time and the fixed step scale with the time scale (0
/// freezes the game and its physics); unscaled time does not.
class Time {
public:
    /// Game time at the start of this frame, seconds.
    static double timeAsDouble();
    static float time() { return static_cast<float>(timeAsDouble()); }
    /// Scaled duration of the last frame; inside FixedUpdate the fixed step.
    static float deltaTime();
    /// Fixed physics step of game time, seconds (0.02 by default).
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    /// Unscaled seconds since the runtime started, read at the current point of the frame.
    static float realtimeSinceStartup();
    /// >= 0; 1 is normal speed.
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Frames stepped so far (the first frame is 1).
    static int64_t frameCount();
    /// Largest scaled frame time that counts, seconds (caps the physics steps of a slow frame).
    static float maximumDeltaTime();
    static bool inFixedTimeStep();
};

/// Application-wide switches the game sets.
class Application {
public:
    /// Frames per second the windowed loop aims for; -1 means as fast as the display allows.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// True when running without a window (tests, --headless, the bot).
    static bool isHeadless();
    static void SetHeadless(bool headless);
    /// True in a debug build (assertions compiled in, no NDEBUG): the debug tools the scenes
    /// carry (see DebugOnly) are shown. Tests set it to try both builds.
    static bool isDebugBuild();
    static void SetDebugBuild(bool debug);
    /// Asks the app's loop to stop after this frame.
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();
    /// False while the game window has lost the input focus (another window is in front, the
    /// app went to the background or was minimised). Always true headless.
    static bool isFocused();
    static void SetFocused(bool focused);
    /// Times the focus was lost since the start: a frame loop that slept through a loss and
    /// the return still sees the count move.
    static int64_t focusLosses();
};

}  // namespace engine
