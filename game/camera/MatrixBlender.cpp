/*
 * Moves a camera's projection from one matrix to another over time and reports progress through
 * two callback lists. BlendToMatrix stops the old routine and starts LerpFromTo, which writes one
 * interpolated matrix per frame.
 */
#include "game/camera/MatrixBlender.h"

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

HS_DEFINE(MatrixBlender, "MatrixBlender") {
    c.Field("camera", &MatrixBlender::camera)
        .Field("OnComplete", &MatrixBlender::OnComplete)
        .Field("AlmostComplete", &MatrixBlender::AlmostComplete);
}

engine::Matrix4x4 MatrixBlender::MatrixLerp(const engine::Matrix4x4& from,
                                            const engine::Matrix4x4& to, float time) {
    engine::Matrix4x4 result;
    for (int i = 0; i < 16; ++i) {
        result.m[i] = engine::Mathf::Lerp(from.m[i], to.m[i], time);
    }
    return result;
}

engine::Routine MatrixBlender::LerpFromTo(engine::Matrix4x4 src, engine::Matrix4x4 dest,
                                          float duration) {
    const float startTime = engine::Time::time();
    // A duration of zero skips the loop, so the division never sees zero and only the final matrix
    // is set.
    while (engine::Time::time() - startTime < duration) {
        const float t = (engine::Time::time() - startTime) / duration;
        camera->SetProjectionMatrix(MatrixLerp(src, dest, t));
        // In a 2 second blend this fires on each frame from 1 second on, so listeners must accept
        // repeated calls.
        if (t >= 0.5f) {
            AlmostComplete.Invoke(camera->fieldOfView());
        }
        co_await engine::NextFrame();
    }
    // The loop stops before t reaches 1, so the exact target is written here.
    camera->SetProjectionMatrix(dest);
    OnComplete.Invoke();
}

engine::RoutineHandle MatrixBlender::BlendToMatrix(const engine::Matrix4x4& targetMatrix,
                                                   float duration) {
    StopAllRoutines();
    return StartRoutine(LerpFromTo(camera->projectionMatrix(), targetMatrix, duration));
}
