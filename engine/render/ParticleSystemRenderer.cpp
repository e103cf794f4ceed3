/*
 * Fetches the ParticleSystem from the same object on each call, caching nothing, and borrows its
 * world bounds; shadow casting is off from construction.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

HS_DEFINE(ParticleSystemRenderer, "ParticleSystemRenderer") {}

ParticleSystemRenderer::ParticleSystemRenderer() {
    SetCastShadows(false);
}

ParticleSystem* ParticleSystemRenderer::particleSystem() const {
    return GetComponent<ParticleSystem>();
}

Bounds ParticleSystemRenderer::bounds() const {
    const ParticleSystem* system = particleSystem();
    // Without a system the box is a point at the object.
    if (system == nullptr)
        return Bounds(transform()->position(), Vector3::zero);
    return system->bounds();
}

}  // namespace engine
