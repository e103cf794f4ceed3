#pragma once
#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class RectTransform;

/// Runs the layout of a UI subtree: content size fitters and layout groups from the innermost
/// out, then places every rectangle. Canvases do this for their whole tree when its shape
/// changed since their last layout (a rectangle came, went, moved in the hierarchy or was
/// switched on or off) or when their fitters and groups changed something; otherwise they only
/// run the fitters and groups (a text that grew resizes its fitter that way, and a rectangle
/// given new anchors, pivot, size or position has placed its own subtree). Call it to see the
/// result at once (e.g. reading sizes right after changing a text).
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    /// Natural size of an element in canvas units: its layout group's, else the largest of its
    /// graphics', else its current size.
    static Vector2 PreferredSize(const RectTransform& rect);

    /// Counts changes to rectangles (anchors, pivot, size, anchored position, hierarchy,
    /// activity): cached rectangles older than it are stale.
    static uint64_t generation() { return generation_; }
    /// Counts the changes to the shape of the trees: canvas layouts older than it are stale.
    static uint64_t structure() { return structure_; }
    /// A change of the trees' shape (or of a root canvas's size).
    static void MarkChanged() {
        ++generation_;
        ++structure_;
    }
    /// A rectangle's own anchors, pivot, size or position changed; it has placed its subtree.
    static void MarkMoved() { ++generation_; }

    /// Runs the enabled fitters and groups of `canvas`'s tree that are active, innermost first.
    static void RunControllers(const Canvas& canvas);

private:
    static inline uint64_t generation_ = 1;
    static inline uint64_t structure_ = 1;
};

}  // namespace engine
