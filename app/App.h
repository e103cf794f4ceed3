#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "app/AppOptions.h"

/// The houseshatter program after its command line is parsed: opens the data folder and the
/// store, reads the build list, then plays in a window or headless, or dumps the store.
namespace engine {
class Runtime;
class Window;
}  // namespace engine

class App {
public:
    /// Frame time of headless runs, seconds.
    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
    /// Exit code of a run that did not do what was asked: a replay that went off course, a bot
    /// run that left fewer levels than --levels.
    static constexpr int kCheckFailedExitCode = 3;
    /// Frames a house may take in a run without a display (10 minutes of game time).
    static constexpr int64_t kUnwatchedLevelFrames = 36000;

    /// `assets` is the content folder holding build_list.json; `out` takes --dump-store lines.
    App(AppOptions options, std::filesystem::path assets, std::ostream& out);

    /// Returns the exit code: 0 when done, 1 when the game could not start, kCheckFailedExitCode
    /// when the run fell short or off course. Throws UsageError
    /// for values that are wrong only in context (a build index past the list, a replay file
    /// that cannot be read).
    int Run();

private:
    int DumpStore();
    int Play();
    bool UseHeadless() const;
    /// One windowed frame of a replay: `frameTime` seconds, paced to real time. False once the
    /// window was closed or the game quit.
    bool ReplayFrame(engine::Runtime& runtime, engine::Window& window, float frameTime,
                     int64_t& frame);

    AppOptions options_;
    std::filesystem::path assets_;
    std::ostream& out_;
};
