#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/input/PointerRecording.h"
#include "engine/input/PointerSource.h"
#include "engine/math/Vector2.h"

namespace engine {

/// A pointer that plays a list of changes: scripted by tests and the bot, or a recording being
/// replayed. Frames count this pointer's samples: frame 0 is the first frame it feeds.
/// Changes are added in strictly increasing frame order and never for a frame already
/// sampled (std::invalid_argument otherwise). Before its first change the pointer is released
/// at (0, 0); after its last one it keeps that state.
class ScriptedPointer : public PointerSource {
public:
    ScriptedPointer() = default;
    explicit ScriptedPointer(const PointerRecording& recording);

    ScriptedPointer& Press(int64_t frame, Vector2 position);
    /// Moves without changing pressed.
    ScriptedPointer& MoveTo(int64_t frame, Vector2 position);
    /// Releases where the pointer last was.
    ScriptedPointer& Release(int64_t frame);
    /// Pressed on `frame` only, released on the next.
    ScriptedPointer& Tap(int64_t frame, Vector2 position);
    /// Presses at `from` on `frame`, moves in a straight line to reach `to` `frames` (>= 1)
    /// frames later and releases on the frame after that. Returns the release frame.
    int64_t Drag(int64_t frame, Vector2 from, Vector2 to, int frames);

    PointerSample Sample() override;

    /// The frame the next Sample() answers.
    int64_t nextFrame() const { return frame_; }
    /// True once every change has been played.
    bool finished() const { return next_ == keyframes_.size(); }
    const std::vector<PointerKeyframe>& keyframes() const { return keyframes_; }

private:
    void Add(int64_t frame, bool pressed, Vector2 position);

    std::vector<PointerKeyframe> keyframes_;
    size_t next_ = 0;
    int64_t frame_ = 0;
    PointerSample current_;
};

}  // namespace engine
