/*
 * Creates a recording file with its header, then appends and flushes a line whenever the sample
 * differs from the last one kept. The first failed write ends recording for this object.
 */
#include "engine/input/PointerRecorder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/PointerRecording.h"

namespace engine {

PointerRecorder::PointerRecorder(const std::filesystem::path& file)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
    if (out_)
        out_ << PointerRecording::kHeader << "\n# frame pressed x y\n" << std::flush;
    if (!out_)
        throw std::runtime_error("cannot write pointer recording " + file.string() + ": " +
                                 std::strerror(errno));
}

void PointerRecorder::Record(int64_t frame, const PointerSample& sample) {
    if (failed_ || (last_ && last_->SameAs(sample)))
        return;
    last_ = sample;
    out_ << PointerRecording::FormatLine({frame, sample}) << '\n' << std::flush;
    if (!out_) {
        // Stays set, so the error is logged once and later calls return at the top instead of
        // retrying.
        failed_ = true;
        Log::Error("pointer recording " + file_.string() + ": write failed at frame " +
                   std::to_string(frame) + "; the rest of this run is not recorded");
    }
}

}  // namespace engine
