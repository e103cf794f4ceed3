#pragma once
#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class RectTransform;

/// Runs the layout of a UI subtree: content size fitters and layout groups from the innermost
/// out, then places every rectangle. Canvases do this for their whole tree when a rectangle
/// changed since their last layout, and otherwise only run the fitters and groups (a text that
/// grew resizes its fitter that way). Call it to see the result at once (e.g. reading sizes
/// right after changing a text).
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    /// Natural size of an element in canvas units: its layout group's, else the largest of its
    /// graphics', else its current size.
    static Vector2 PreferredSize(const RectTransform& rect);

    /// Counts changes to rectangles (anchors, pivot, size, anchored position, hierarchy,
    /// activity): cached rectangles and canvas layouts older than it are stale.
    static uint64_t generation() { return generation_; }
    static void MarkChanged() { ++generation_; }

    /// Runs the enabled fitters and groups of `canvas`'s tree that are active, innermost first.
    static void RunControllers(const Canvas& canvas);

private:
    static inline uint64_t generation_ = 1;
};

}  // namespace engine
