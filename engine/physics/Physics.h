#pragma once
#include <span>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

/// Queries and settings of the runtime's physics. Queries see every loaded scene (the active
/// one first) with the transforms as of the last physics step or the start of the frame.
/// Layer masks select the colliders' object layers (bit i = layer i).
class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int AllLayers = -1;
    /// Every layer but "Ignore Raycast" (layer 2).
    static constexpr int DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    /// Whether queries asked with QueryTriggerInteraction::UseGlobal report triggers.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    /// Layers 0..31; others throw std::out_of_range.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// Nearest hit of the ray within maxDistance; a collider the ray starts inside is missed.
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// True when anything lies on the segment from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hitInfo,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Nearest hit of a sphere of `radius` swept from origin along direction.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching the sphere, in a stable order (scene, then when they joined).
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Like OverlapSphere into `results`, which is never grown: returns how many were written
    /// (the first ones in the same order); entries past the count are left alone.
    static int OverlapSphereNonAlloc(
        const Vector3& center, float radius, std::span<Collider*> results,
        int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Pushes transforms moved since the last step into the worlds now.
    static void SyncTransforms();
};

}  // namespace engine
