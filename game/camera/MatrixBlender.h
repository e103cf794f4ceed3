#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Routine.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"

// Blends a camera's projection matrix to a target matrix, element by element, over a time.
class MatrixBlender : public engine::Behaviour {
    HS_OBJECT(MatrixBlender, engine::Behaviour)

    // When a blend ends.
    engine::CallbackList<> OnComplete;
    // Every frame of a blend's second half, with the camera's field of view.
    engine::CallbackList<float> AlmostComplete;

    engine::Camera* Camera() const { return camera.get(); }

    // Each element from `from` to `to` at `time`, clamped to 0..1.
    static engine::Matrix4x4 MatrixLerp(const engine::Matrix4x4& from, const engine::Matrix4x4& to,
                                        float time);
    // The blend routine: `src` to `dest` over `duration` seconds of game time.
    engine::Routine LerpFromTo(engine::Matrix4x4 src, engine::Matrix4x4 dest, float duration);
    // Abandons a running blend where it is and blends from the current projection.
    engine::RoutineHandle BlendToMatrix(const engine::Matrix4x4& targetMatrix, float duration);

private:
    engine::Ref<engine::Camera> camera;
};
