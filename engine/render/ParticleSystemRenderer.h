#pragma once
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem;

/// Draws the particles of the ParticleSystem on the same object with its first material (the
/// render system's default "Particles" material when it has none). Particle colours multiply
/// the material's "_Color".
class ParticleSystemRenderer : public Renderer {
    HS_OBJECT(ParticleSystemRenderer, Renderer)

    ParticleSystemRenderer();

    ParticleSystem* particleSystem() const;
    Bounds bounds() const override;
};

}  // namespace engine
