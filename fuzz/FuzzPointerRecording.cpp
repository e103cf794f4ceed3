// Pointer recordings as the replay reader reads them. The contract: an input reads or is
// refused with one PointerRecordingError; what reads writes back to text that reads to the very
// same start, changes, checks and end, and replays them frame by frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/input/PointerRecording.h"
#include "engine/input/ScriptedPointer.h"

namespace {

/// Frames of a replay compared with its recording, at most.
constexpr int64_t kReplayFrames = 512;

[[noreturn]] void Broken(const std::string& what) {
    std::cerr << "fuzz_pointer_recording: " << what << '\n';
    std::abort();
}

bool Same(const engine::PointerKeyframe& a, const engine::PointerKeyframe& b) {
    return a.frame == b.frame && a.sample.SameAs(b.sample) && a.frameTime == b.frameTime;
}

bool SameCheck(const engine::PointerCheck& a, const engine::PointerCheck& b) {
    return a.frame == b.frame && a.value == b.value;
}

bool SameStart(const engine::PointerRecordingStart& a, const engine::PointerRecordingStart& b) {
    return a.width == b.width && a.height == b.height && a.pixelScale == b.pixelScale &&
           a.headless == b.headless && a.store == b.store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PointerRecording recording;
    try {
        recording = engine::PointerRecording::Parse(text, "fuzz.rec");
    } catch (const engine::PointerRecordingError& e) {
        if (std::string_view(e.what()).rfind("fuzz.rec:", 0) != 0)
            Broken(std::string("an error that does not name the file: ") + e.what());
        return 0;
    }

    const std::string written = recording.ToText();
    engine::PointerRecording again;
    try {
        again = engine::PointerRecording::Parse(written, "written.rec");
    } catch (const engine::PointerRecordingError& e) {
        Broken(std::string("a written recording does not read back: ") + e.what());
    }
    if (again.keyframes.size() != recording.keyframes.size() ||
        !std::equal(again.keyframes.begin(), again.keyframes.end(), recording.keyframes.begin(),
                    Same) ||
        again.checks.size() != recording.checks.size() ||
        !std::equal(again.checks.begin(), again.checks.end(), recording.checks.begin(),
                    SameCheck) ||
        !SameStart(again.start, recording.start) || again.frames != recording.frames)
        Broken("a written recording reads back different:\n" + written);

    // The replay holds each change from its frame on; before the first it is released at 0, 0.
    engine::ScriptedPointer replay(recording);
    engine::PointerSample expected;
    size_t next = 0;
    for (int64_t frame = 0; frame < kReplayFrames; ++frame) {
        while (next < recording.keyframes.size() && recording.keyframes[next].frame <= frame)
            expected = recording.keyframes[next++].sample;
        if (!replay.Sample().SameAs(expected))
            Broken("the replay differs from the recording at frame " + std::to_string(frame));
    }
    return 0;
}
