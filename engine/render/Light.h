#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

/// The scene's sun: a directional light shining along its transform's +z. The render system
/// uses the first enabled one; without any, a default light from above and behind the viewer.
class Light : public Component {
    HS_OBJECT(Light, Component)

    Light();
    ~Light() override;

    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    /// Multiplies the colour; 0..8.
    float intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    /// Casts shadows from renderers that cast them.
    bool shadows() const { return shadows_; }
    void SetShadows(bool shadows) { shadows_ = shadows; }
    /// How dark a fully shadowed surface gets: 0 (no shadow) .. 1 (ambient light only).
    float shadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float strength) { shadowStrength_ = strength; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Color color_{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity_ = 0.7f;
    bool shadows_ = true;
    float shadowStrength_ = 0.6f;
};

}  // namespace engine
