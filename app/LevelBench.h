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

/// Measures every level of the build list as the bot plays it and prints a table: headless
/// simulation speed as a multiple of real time, the 99th-percentile frame time of simulation
/// alone and with drawing at 540x960, scene load time and peak memory; then the time from
/// process start to the first drawn frame and the size of the shipped content. Progress goes
/// to a scratch store, so the player's own is never touched.
class LevelBench {
public:
    /// What one level measured.
    struct Row {
        int level = 0;
        /// Game time over wall time of the headless run.
        double speed = 0.0;
        double simulatedSeconds = 0.0;
        double simP99Ms = 0.0;
        /// Absent when no window could be opened.
        std::optional<double> drawnP99Ms;
        std::optional<double> drawnFps;
        double loadMs = 0.0;
        int64_t peakKiB = 0;
        /// How the headless run ended: "won", "lost" or "cut" (frame limit reached first).
        std::string outcome;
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
    Row Measure(int buildIndex);
    /// Loads `buildIndex` in a fresh runtime with the bot playing and steps it; returns each
    /// frame's wall time in milliseconds. Headless when `window` is null.
    std::vector<double> Play(int buildIndex, engine::Window* window, int64_t maxFrames,
                             double* loadMs, std::string* outcome);
    /// Milliseconds from process start to the boot scene's first drawn frame; absent headless.
    std::optional<double> FirstFrame();
    void Print(const std::vector<Row>& rows, std::optional<double> firstFrameMs) const;

    std::filesystem::path assets_;
    std::ostream& out_;
    std::optional<int> levels_;
    std::optional<int64_t> frames_;
    std::filesystem::path scratch_;
    std::unique_ptr<engine::Window> window_;
};
