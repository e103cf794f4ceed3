#pragma once
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;

/// Runs the layout of a UI subtree: content size fitters and layout groups from the innermost
/// out, then places every rectangle. Canvases do this for their whole tree every frame; call it
/// to see the result at once (e.g. reading sizes right after changing a text).
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    /// Natural size of an element in canvas units: its layout group's, else the largest of its
    /// graphics', else its current size.
    static Vector2 PreferredSize(const RectTransform& rect);
};

}  // namespace engine
