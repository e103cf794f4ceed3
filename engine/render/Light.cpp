/*
 * Binds the light's fields to string names and adds the light to the render system while enabled.
 */
#include "engine/render/Light.h"

#include "engine/core/Registration.h"
#include "engine/render/RenderSystem.h"

namespace engine {

HS_DEFINE(Light, "Light") {
    c.Field("color", &Light::color_)
        .Field("intensity", &Light::intensity_)
        .Field("shadows", &Light::shadows_)
        .Field("shadowStrength", &Light::shadowStrength_);
}

Light::Light() = default;
Light::~Light() = default;

void Light::OnEnable() {
    RenderSystem::Get().Add(this);
}

void Light::OnDisable() {
    // Find can return null, in which case there is nothing to leave.
    if (auto* system = RenderSystem::Find())
        system->Remove(this);
}

}  // namespace engine
