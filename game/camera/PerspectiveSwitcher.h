#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"

class MatrixBlender;

// Toggles its camera between an orthographic and a perspective projection through the
// blender on the same object.
class PerspectiveSwitcher : public engine::Behaviour {
    HS_OBJECT(PerspectiveSwitcher, engine::Behaviour)

    const engine::Matrix4x4& Ortho() const { return ortho; }
    const engine::Matrix4x4& Perspective() const { return perspective; }
    // The last requested projection is orthographic.
    bool OrthoOn() const { return orthoOn; }

    void Start() override;

    // Blends to the other projection, starting from wherever a running blend has got to.
    void Switch();

private:
    // Not read by the switch itself.
    engine::Ref<engine::Camera> camera;
    // Length of a blend, seconds.
    float _duration = 2.0f;
    engine::Matrix4x4 ortho;
    engine::Matrix4x4 perspective;
    // Vertical field of view of the perspective projection, degrees.
    float fov = 60.0f;
    // Clip distances of both projections, metres.
    float near = 0.3f;
    float far = 1000.0f;
    // Half the height of the orthographic view, metres.
    float orthographicSize = 50.0f;
    float aspect = 1.0f;
    engine::Ref<MatrixBlender> blender;
    bool orthoOn = false;
};
