/*
 * Empties the per-frame lists and stats; sizes and light settings stay until overwritten.
 */
#include "engine/render/RenderFrame.h"

namespace engine {

void RenderFrame::Clear() {
    instances.clear();
    particles.clear();
    light.casters.clear();
    cameras.clear();
    overlay.Clear();
    stats = RenderStats();
}

}  // namespace engine
