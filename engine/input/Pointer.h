#pragma once
#include "engine/input/PointerSample.h"
#include "engine/math/Vector2.h"

namespace engine {

/// The primary pointer (mouse button 1 or the first finger), as of the start of this frame.
class Pointer {
public:
    /// Pressed this frame (it was up last frame).
    static bool down() { return down_; }
    /// Pressed now (also on the frame of `down()`).
    static bool held() { return held_; }
    /// Released this frame (it was pressed last frame).
    static bool up() { return up_; }
    /// Screen pixels from the bottom-left corner; the last known position while released.
    static Vector2 position() { return position_; }

    /// The state for the frame that starts now; call once per frame (the input system does
    /// it at the start of the frame).
    static void Feed(bool pressed, Vector2 position);
    static void Feed(const PointerSample& sample) { Feed(sample.pressed, sample.position); }
    /// Released at (0, 0), no edges.
    static void Reset();

private:
    static inline bool down_ = false;
    static inline bool held_ = false;
    static inline bool up_ = false;
    static inline Vector2 position_{};
};

}  // namespace engine
