/*
 * Appends a pointer recording line by line, using the text forms of PointerRecording. The
 * constructor writes the start block, Record and Check add lines, and End closes the stream
 * logically through closed_. The first failed write also sets closed_, so one error is logged and
 * the run goes on unrecorded.
 */
#include "engine/input/PointerRecorder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

PointerRecorder::PointerRecorder(const std::filesystem::path& file,
                                 const PointerRecordingStart& start)
    : file_(file) {
    std::string head;
    try {
        // Formatted before the file is opened, because opening truncates: a key that cannot be
        // recorded leaves an existing file untouched.
        head = PointerRecording::FormatStart(start);
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error("cannot record to " + file.string() + ": " + e.what());
    }
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (out_)
        out_ << head << std::flush;
    if (!out_)
        throw std::runtime_error("cannot write pointer recording " + file.string() + ": " +
                                 std::strerror(errno));
}

void PointerRecorder::Record(int64_t frame, const PointerSample& sample, float frameTime) {
    // Compares with the last state written, so a skipped frame means that state still holds.
    if (last_ && last_->sample.SameAs(sample) && last_->frameTime == frameTime)
        return;
    last_ = PointerKeyframe{frame, sample, frameTime};
    Write(frame, PointerRecording::FormatLine(*last_));
}

void PointerRecorder::Check(int64_t frame, uint64_t value) {
    Write(frame, PointerRecording::FormatLine(PointerCheck{frame, value}));
}

void PointerRecorder::End(int64_t frames) {
    Write(frames, PointerRecording::FormatEnd(frames));
    // Set after the write, since Write drops lines once closed_ is true.
    closed_ = true;
}

void PointerRecorder::Write(int64_t frame, const std::string& line) {
    if (closed_)
        return;
    out_ << line << '\n' << std::flush;
    if (!out_) {
        closed_ = true;
        Log::Error("pointer recording " + file_.string() + ": write failed at frame " +
                   std::to_string(frame) + "; the rest of this run is not recorded");
    }
}

}  // namespace engine
