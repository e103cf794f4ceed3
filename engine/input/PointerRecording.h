#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/PointerSample.h"

namespace engine {

/// The pointer's state from `frame` on (frames counted from the start of the recording).
struct PointerKeyframe {
    int64_t frame = 0;
    PointerSample sample;
};

/// A recording that cannot be read; a malformed line is reported as "<file>:<line>: ...".
class PointerRecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A pointer stream as a list of changes, and its text file:
///
///     houseshatter-pointer 1
///     # frame pressed x y
///     0 0 0 0
///     12 1 540 960.5
///
/// The first line names the format. Each further line is one change: frame (a whole number,
/// strictly increasing), pressed (0 or 1), x and y (finite screen pixels from the bottom-left).
/// Blank lines and lines starting with '#' are ignored. Positions are written in the shortest
/// form that reads back to the same float.
class PointerRecording {
public:
    static constexpr std::string_view kHeader = "houseshatter-pointer 1";

    std::vector<PointerKeyframe> keyframes;

    /// Reads a file; throws PointerRecordingError naming file and line.
    static PointerRecording Load(const std::filesystem::path& file);
    /// Reads `text`; `source` names it in errors.
    static PointerRecording Parse(std::string_view text, std::string_view source);

    /// Writes the file; throws std::runtime_error naming it when that fails.
    void Save(const std::filesystem::path& file) const;
    std::string ToText() const;

    /// One line of the file, without its newline.
    static std::string FormatLine(const PointerKeyframe& keyframe);
};

}  // namespace engine
