#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/PointerSample.h"

namespace engine {

/// The pointer's state and the frame's time step from `frame` on (frames counted from the start
/// of the recording).
struct PointerKeyframe {
    int64_t frame = 0;
    PointerSample sample;
    /// Seconds the frame stepped (> 0, finite): a headless frame unless recorded otherwise.
    float frameTime = 1.0f / 60.0f;
};

/// A value the recording run computed after `frame` ran (the app's state hash); a replay that
/// computes another one there has gone off course.
struct PointerCheck {
    int64_t frame = 0;
    uint64_t value = 0;
};

/// What the recorded run started from, so that a replay can start from it too.
struct PointerRecordingStart {
    /// The screen the positions are pixels of: width and height (1..16384), pixels per point
    /// (above 0, up to 16).
    int width = 540;
    int height = 960;
    float pixelScale = 1.0f;
    /// Whether the run had no window (Application::isHeadless).
    bool headless = true;
    /// The stored progress at the start, key and value, sorted by key.
    std::vector<std::pair<std::string, int32_t>> store;
};

/// A recording that cannot be read; a malformed line is reported as "<file>:<line>: ...".
class PointerRecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A pointer stream as a list of changes, with the frame times, checks and start conditions of
/// the run it came from, and its text file:
///
///     houseshatter-pointer 2
///     screen 540 960 1
///     headless 1
///     store LevelSave 3
///     # frame pressed x y dt
///     0 0 0 0 0.016666668
///     12 1 540 960.5 0.016666668
///     check 3599 00c0ffee00c0ffee
///     end 3600
///
/// The first line names the format. "screen" (width, height, pixel scale) and "headless" (0 or
/// 1) come once each; "store" lines give the stored progress at the start. Each numbered line
/// is one change: frame (a whole number, strictly increasing), pressed (0 or 1), x and y
/// (finite screen pixels from the bottom-left) and the frame time in seconds (finite, > 0).
/// "check" lines hold a 64-bit value in hex after a frame (frames increasing); "end" (at most
/// once, last) the number of frames the run had. Blank lines and lines starting with '#' are
/// ignored. Numbers are written in the shortest form that reads back to the same float.
/// Format 1 files (no frame times, no checks) are refused: nothing in them tells whether a
/// replay keeps to its run.
class PointerRecording {
public:
    static constexpr std::string_view kHeader = "houseshatter-pointer 2";

    PointerRecordingStart start;
    std::vector<PointerKeyframe> keyframes;
    std::vector<PointerCheck> checks;
    /// Frames of the recorded run; absent when it did not end normally.
    std::optional<int64_t> frames;

    /// Reads a file; throws PointerRecordingError naming file and line.
    static PointerRecording Load(const std::filesystem::path& file);
    /// Reads `text`; `source` names it in errors.
    static PointerRecording Parse(std::string_view text, std::string_view source);

    /// Writes the file; throws std::runtime_error naming it when that fails.
    void Save(const std::filesystem::path& file) const;
    std::string ToText() const;

    /// The lines before the first change, each with its newline.
    static std::string FormatStart(const PointerRecordingStart& start);
    /// One line of the file, without its newline.
    static std::string FormatLine(const PointerKeyframe& keyframe);
    static std::string FormatLine(const PointerCheck& check);
    static std::string FormatEnd(int64_t frames);
};

}  // namespace engine
