#pragma once
#include "engine/core/Reflection.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerCollisionMatrix.h"

namespace engine {

/// Project-wide physics settings; one set per runtime, read by every scene's world. In project
/// files the layer matrix is written as the list of layer pairs that do not collide:
/// "layerCollisionMatrix": [[6, 7], [0, 9]].
struct PhysicsSettings {
    HS_STRUCT(PhysicsSettings)

    /// Acceleration of every body that uses gravity, metres per second squared.
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// Which layers collide and trigger with which.
    LayerCollisionMatrix layerCollisionMatrix;
    /// Whether queries asked with QueryTriggerInteraction::UseGlobal report triggers.
    bool queriesHitTriggers = true;
    /// Constraint solver passes per step, 1..100: more gives stiffer stacks at more cost.
    int solverIterations = 6;
    /// A body slower than this, metres per second, counts as resting (>= 0).
    float sleepLinearVelocity = 0.3f;
    /// A body turning slower than this, degrees per second, counts as resting (>= 0).
    float sleepAngularVelocity = 45.0f;
    /// Seconds a body must rest before it falls asleep (> 0).
    float sleepTime = 0.5f;
    /// Solid colliders closer than this, metres, count as touching for collision callbacks
    /// (0..0.02; triggers need a true overlap).
    float contactOffset = 0.01f;
};

}  // namespace engine
