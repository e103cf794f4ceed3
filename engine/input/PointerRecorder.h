#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/input/PointerRecording.h"

namespace engine {

/// Writes the pointer stream to a recording file as it happens, one line per change, flushed
/// at once so that a crash keeps everything up to its frame.
class PointerRecorder {
public:
    /// Creates (or replaces) the file and writes what the run starts from; throws
    /// std::runtime_error naming it when that fails.
    PointerRecorder(const std::filesystem::path& file, const PointerRecordingStart& start);

    /// The state of `frame` and its time step; writes a line when either differs from the last
    /// one (frame 0 always).
    void Record(int64_t frame, const PointerSample& sample, float frameTime);
    /// A value computed after `frame` ran, for a replay to compare.
    void Check(int64_t frame, uint64_t value);
    /// The run ended after `frames` frames; nothing is written after this.
    void End(int64_t frames);

    const std::filesystem::path& file() const { return file_; }

private:
    void Write(int64_t frame, const std::string& line);

    std::filesystem::path file_;
    std::ofstream out_;
    std::optional<PointerKeyframe> last_;
    bool closed_ = false;
};

}  // namespace engine
