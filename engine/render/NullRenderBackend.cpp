/*
 * Stands in for a real screen: it reports a size and discards frames.
 */
#include "engine/render/NullRenderBackend.h"

#include <algorithm>

namespace engine {

// Sizes below 1 become 1, so neither dimension is zero.
NullRenderBackend::NullRenderBackend(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void NullRenderBackend::Draw(const RenderFrame& frame) {
    (void)frame;
}

bool NullRenderBackend::ReadPixels(Image& out, std::string& error) {
    (void)out;
    error = "headless rendering keeps no pixels";
    return false;
}

}  // namespace engine
