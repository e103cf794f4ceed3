#pragma once
#include "engine/math/Mathf.h"

namespace engine::detail {

// Mathf::SmoothDamp for a vector type V (Vector2, Vector3): a critically damped spring toward
// `target` whose speed is capped along the vector's length.
template <class V>
V SmoothDampVector(const V& current, const V& target, V& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const V change = V::ClampMagnitude(current - target, maxSpeed * smoothTime);
    const V goal = current - change;

    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    V output = goal + (change + temp) * decay;

    // Never pass the real target: stop on it instead.
    if (V::Dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = V::zero;
    }
    return output;
}

}  // namespace engine::detail
