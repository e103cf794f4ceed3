/*
 * Turns successive pressed states into one-frame edges by comparing each with held_ before
 * overwriting it.
 */
#include "engine/input/Pointer.h"

namespace engine {

void Pointer::Feed(bool pressed, Vector2 position) {
    down_ = pressed && !held_;
    up_ = !pressed && held_;
    held_ = pressed;
    position_ = position;
}

void Pointer::Reset() {
    down_ = held_ = up_ = false;
    position_ = Vector2::zero;
}

}  // namespace engine
