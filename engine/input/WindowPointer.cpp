#include "engine/input/WindowPointer.h"

namespace engine {

void WindowPointer::Press(Vector2 position) {
    queue_.push_back({Event::Press, position});
}

void WindowPointer::Move(Vector2 position) {
    queue_.push_back({Event::Move, position});
}

void WindowPointer::Release(Vector2 position) {
    queue_.push_back({Event::Release, position});
}

PointerSample WindowPointer::Sample() {
    bool changed = false;
    while (!queue_.empty()) {
        const Event& e = queue_.front();
        if (e.kind != Event::Move) {
            const bool pressed = e.kind == Event::Press;
            if (pressed != state_.pressed) {
                // A second change in one frame waits for the next frame, so that neither
                // edge is lost.
                if (changed)
                    break;
                changed = true;
                state_.pressed = pressed;
            }
        }
        state_.position = e.position;
        queue_.pop_front();
    }
    return state_;
}

}  // namespace engine
