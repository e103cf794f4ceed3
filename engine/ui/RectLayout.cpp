/*
 * Blends the two screen ratios in log space, so opposite deviations cancel.
 */
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

float RectLayout::ScaleFactor(Vector2 screen, Vector2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0)
        return 1.0f;
    const float m = std::clamp(match, 0.0f, 1.0f);
    // Twice the width and half the height give 1 and -1; match 0.5 yields 2^0 = 1.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

}  // namespace engine
