#pragma once
#include <deque>

#include "engine/input/PointerSource.h"
#include "engine/math/Vector2.h"

namespace engine {

/// The pointer as the window reports it: mouse button 1 or the first finger, pushed as events
/// while the window polls, turned into one state per frame.
///
/// A press and a release that arrive within one frame are both seen: the press this frame,
/// the release the next one. Positions are screen pixels from the bottom-left corner (the
/// window flips its top-left y: `y = height - y`).
class WindowPointer : public PointerSource {
public:
    /// Button 1 or the first finger went down at `position`.
    void Press(Vector2 position);
    /// The pointer moved (pressed or not).
    void Move(Vector2 position);
    /// Button 1 or the first finger went up; also send it when the window loses focus or
    /// the touch is cancelled while pressed.
    void Release(Vector2 position);

    PointerSample Sample() override;

private:
    struct Event {
        enum Kind { Press, Move, Release } kind;
        Vector2 position;
    };
    std::deque<Event> queue_;
    PointerSample state_;
};

}  // namespace engine
