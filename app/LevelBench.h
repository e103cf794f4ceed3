#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Window;
}

/// Measures every level of the build list as the bot plays it and prints a table. Each level
/// is played headless until it is left (or the frame limit), then drawn at 540x960 for its
/// first kDrawnFrames frames, each run from the state a new process would start it in. The
/// headless figures are the game's own: played game time (time frozen under an ad is a column
/// of its own), speed as a multiple of real time and the 99th-percentile frame time without the
/// bot's planning (its share of the wall time is shown apart), and the time per frame in the
/// physics step and outside it. Then the scene load time and the memory the level added beside
/// the process peak; at the end the time from process start to the first drawn frame and the
/// size of the shipped content. Progress goes to a scratch store, so the player's own is never
/// touched.
class LevelBench {
public:
    /// What one level measured.
    struct Row {
        int level = 0;
        /// Seconds of game time played (frames frozen under an ad not counted).
        double playedSeconds = 0.0;
        /// Seconds of real frame time the game stood frozen under an ad.
        double adSeconds = 0.0;
        /// Played game time over the game's own wall time (frames under an ad and the bot's
        /// planning left out).
        double speed = 0.0;
        /// The bot's share of the played frames' wall time, 0..1.
        double botShare = 0.0;
        /// The game's own frame time (bot left out), 99th percentile.
        double simP99Ms = 0.0;
        /// Milliseconds per played frame in the physics step and in the rest of the game.
        double physicsMs = 0.0;
        double otherMs = 0.0;
        /// Absent when no window could be opened.
        std::optional<double> drawnP99Ms;
        std::optional<double> drawnFps;
        double loadMs = 0.0;
        /// Resident memory the level's runs rose to above what the process held before them;
        /// absent where the kernel's peak cannot be reset.
        std::optional<int64_t> levelKiB;
        /// The process's peak resident memory after the level.
        int64_t peakKiB = 0;
        /// How the headless run ended: "won", "lost" (lost at its last try) or "cut" (the frame
        /// limit came first).
        std::string outcome;
        int tries = 0;
    };

    /// Frames of game time the headless run of one level may take before it is cut (10 min).
    static constexpr int64_t kHeadlessFrames = 36000;
    /// Frames drawn per level in the window.
    static constexpr int64_t kDrawnFrames = 300;

    /// `assets` holds build_list.json; the table goes to `out`. `levels` limits how many levels
    /// are measured (from build index 1), `frames` caps both runs of each level.
    LevelBench(std::filesystem::path assets, std::ostream& out, std::optional<int> levels,
               std::optional<int64_t> frames);
    ~LevelBench();

    /// Returns the exit code: 0 once the table is printed, 1 when the content cannot be read.
    int Run();

private:
    /// What one run of a level measured.
    struct RunFigures;

    Row Measure(int buildIndex);
    /// Loads `buildIndex` in a fresh runtime with the bot playing and steps it until the level
    /// is left or `maxFrames` ran. Headless when `window` is null.
    RunFigures Play(int buildIndex, engine::Window* window, int64_t maxFrames);
    /// Milliseconds from process start to the boot scene's first drawn frame; absent headless.
    std::optional<double> FirstFrame();
    void Print(const std::vector<Row>& rows, std::optional<double> firstFrameMs) const;

    std::filesystem::path assets_;
    std::ostream& out_;
    std::optional<int> levels_;
    std::optional<int64_t> frames_;
    std::filesystem::path scratch_;
    std::unique_ptr<engine::Window> window_;
    int64_t processPeakKiB_ = 0;
};
