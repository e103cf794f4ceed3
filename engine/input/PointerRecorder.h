#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/input/PointerSample.h"

namespace engine {

/// Writes the pointer stream to a recording file as it happens, one line per change, flushed
/// at once so that a crash keeps everything up to its frame.
class PointerRecorder {
public:
    /// Creates (or replaces) the file; throws std::runtime_error naming it when that fails.
    explicit PointerRecorder(const std::filesystem::path& file);

    /// The state of `frame`; writes a line when it differs from the last one (frame 0 always).
    void Record(int64_t frame, const PointerSample& sample);

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::ofstream out_;
    std::optional<PointerSample> last_;
    bool failed_ = false;
};

}  // namespace engine
