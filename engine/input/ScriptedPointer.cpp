/*
 * Plays a list of pointer changes one sample at a time. The scripting calls and the recording
 * constructor all go through Add(), which enforces the frame order that Sample() relies on.
 * Sample() walks the list with next_, keeps the latest state in current_ and advances frame_, so
 * changes can still be appended between samples for frames not yet played.
 */
#include "engine/input/ScriptedPointer.h"

#include <stdexcept>
#include <string>

namespace engine {

ScriptedPointer::ScriptedPointer(const PointerRecording& recording) {
    for (const auto& k : recording.keyframes)
        Add(k.frame, k.sample.pressed, k.sample.position);
}

void ScriptedPointer::Add(int64_t frame, bool pressed, Vector2 position) {
    if (frame < frame_)
        throw std::invalid_argument("pointer change for frame " + std::to_string(frame) +
                                    ", which has already been played (next frame " +
                                    std::to_string(frame_) + ")");
    if (!keyframes_.empty() && frame <= keyframes_.back().frame)
        throw std::invalid_argument("pointer change for frame " + std::to_string(frame) +
                                    " does not come after frame " +
                                    std::to_string(keyframes_.back().frame));
    keyframes_.push_back({frame, {pressed, position}});
}

ScriptedPointer& ScriptedPointer::Press(int64_t frame, Vector2 position) {
    Add(frame, true, position);
    return *this;
}

ScriptedPointer& ScriptedPointer::MoveTo(int64_t frame, Vector2 position) {
    // The last scheduled change counts, even if it has not been played yet, so chained calls build
    // on the end of the script and not on the state being sampled now.
    const bool pressed = keyframes_.empty() ? current_.pressed : keyframes_.back().sample.pressed;
    Add(frame, pressed, position);
    return *this;
}

ScriptedPointer& ScriptedPointer::Release(int64_t frame) {
    const Vector2 at = keyframes_.empty() ? current_.position : keyframes_.back().sample.position;
    Add(frame, false, at);
    return *this;
}

ScriptedPointer& ScriptedPointer::Tap(int64_t frame, Vector2 position) {
    Press(frame, position);
    return Release(frame + 1);
}

int64_t ScriptedPointer::Drag(int64_t frame, Vector2 from, Vector2 to, int frames) {
    if (frames < 1)
        throw std::invalid_argument("a drag needs at least 1 frame, got " + std::to_string(frames));
    Press(frame, from);
    // With frames = 2 and a start at frame 0, the pointer is halfway at frame 1, at the target at
    // frame 2 and released at frame 3. The cast avoids integer division.
    for (int i = 1; i <= frames; ++i)
        MoveTo(frame + i, Vector2::LerpUnclamped(from, to, static_cast<float>(i) / frames));
    Release(frame + frames + 1);
    return frame + frames + 1;
}

PointerSample ScriptedPointer::Sample() {
    while (next_ < keyframes_.size() && keyframes_[next_].frame <= frame_)
        current_ = keyframes_[next_++].sample;
    ++frame_;
    return current_;
}

}  // namespace engine
