#pragma once
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

/// The arithmetic of anchored rectangles, in the parent's local space (origin at the parent's
/// pivot, canvas units).
struct RectLayout {
    /// Size of a child: the part of the parent between the anchors, plus `sizeDelta`.
    static Vector2 Size(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 sizeDelta) {
        return parent.size() * (anchorMax - anchorMin) + sizeDelta;
    }

    /// Where the child's pivot sits when its anchored position is zero: the point between the
    /// anchor corners picked by the pivot.
    static Vector2 AnchorReference(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax,
                                   Vector2 pivot) {
        Vector2 lo = parent.position() + parent.size() * anchorMin;
        Vector2 hi = parent.position() + parent.size() * anchorMax;
        return lo + (hi - lo) * pivot;
    }

    /// A rectangle of `size` around its pivot, in its own local space.
    static Rect LocalRect(Vector2 size, Vector2 pivot) { return Rect(-(size * pivot), size); }

    /// Canvas scale for a screen: the width ratio and the height ratio to the reference
    /// resolution, blended geometrically by `match` (0 follows the width, 1 the height).
    static float ScaleFactor(Vector2 screen, Vector2 reference, float match);
};

}  // namespace engine
