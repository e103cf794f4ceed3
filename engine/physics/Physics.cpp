/*
 * Answers ray, sweep and overlap queries across the worlds that PhysicsSystem lists, and reads or
 * edits the global physics settings. Rays and sweeps run in each world through Nearest, which
 * keeps the closest hit; sphere overlaps go through Overlap, which hands colliders to a callback
 * that can stop it. World-level ids are turned into Collider pointers by the space that produced
 * them. Settings are changed by copying the whole set, editing the copy and passing it to
 * SetSettings.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsSpace.h"

namespace engine {
namespace {

bool HitTriggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal)
        return PhysicsSystem::Get().settings().queriesHitTriggers;
    return q == QueryTriggerInteraction::Collide;
}

// Runs the query in each space and keeps the smallest distance. The winning space is remembered
// because a collider id has to be resolved by the space whose world issued it. hitInfo is written
// only on success, so a miss leaves the caller's struct untouched.
template <class Query>
bool Nearest(RaycastHit* hitInfo, Query&& query) {
    bool found = false;
    PhysicsQueryHit best;
    detail::PhysicsSpace* bestSpace = nullptr;
    for (detail::PhysicsSpace* space : PhysicsSystem::Get().QuerySpaces()) {
        PhysicsQueryHit hit;
        if (!query(*space->world, hit))
            continue;
        // Ties keep the earlier space: with hits at 5, 3 and 3 metres the second is reported.
        if (found && hit.distance >= best.distance)
            continue;
        found = true;
        best = hit;
        bestSpace = space;
    }
    if (found && hitInfo != nullptr) {
        hitInfo->point = best.point;
        hitInfo->normal = best.normal;
        hitInfo->distance = best.distance;
        hitInfo->collider = bestSpace->ColliderOf(best.collider);
    }
    return found;
}

// Calls `out` with each collider found until it returns false; `found` is told how many a
// world found before they are handed over.
template <class Found, class Out>
void Overlap(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q,
             Found&& found, Out&& out) {
    const bool triggers = HitTriggers(q);
    // One buffer per thread, so its capacity is reused from call to call. Neither callback may
    // start another Overlap, which would clear the list being walked here.
    thread_local std::vector<ColliderId> ids;
    for (detail::PhysicsSpace* space : PhysicsSystem::Get().QuerySpaces()) {
        ids.clear();
        found(space->world->OverlapSphere(center, radius, static_cast<uint32_t>(layerMask),
                                          triggers, ids));
        for (ColliderId id : ids)
            if (Collider* c = space->ColliderOf(id); c != nullptr && !out(c))
                return;
    }
}

}  // namespace

Vector3 Physics::gravity() {
    return PhysicsSystem::Get().settings().gravity;
}

void Physics::SetGravity(const Vector3& gravity) {
    PhysicsSettings s = PhysicsSystem::Get().settings();
    s.gravity = gravity;
    PhysicsSystem::Get().SetSettings(s);
}

bool Physics::queriesHitTriggers() {
    return PhysicsSystem::Get().settings().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsSettings s = PhysicsSystem::Get().settings();
    s.queriesHitTriggers = hit;
    PhysicsSystem::Get().SetSettings(s);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsSettings s = PhysicsSystem::Get().settings();
    // A bad layer throws here, while only the local copy has been touched, so the live settings
    // stay as they were.
    s.layerCollisionMatrix.Set(layerA, layerB, !ignore);
    PhysicsSystem::Get().SetSettings(s);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return !PhysicsSystem::Get().settings().layerCollisionMatrix.Collides(layerA, layerB);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    const bool hitTriggers = HitTriggers(triggers);
    return Nearest(&hitInfo, [&](PhysicsWorld& w, PhysicsQueryHit& hit) {
        return w.Raycast(origin, direction, maxDistance, static_cast<uint32_t>(layerMask),
                         hitTriggers, &hit);
    });
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask,
                       QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Linecast(start, end, ignored, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hitInfo, int layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    // The unnormalised difference serves as the direction and its length as the reach: from (0, 0,
    // 0) to (3, 0, 4) the ray may travel 5 metres.
    return Raycast(start, d, hitInfo, d.magnitude(), layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hitInfo, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    const bool hitTriggers = HitTriggers(triggers);
    return Nearest(&hitInfo, [&](PhysicsWorld& w, PhysicsQueryHit& hit) {
        return w.SphereCast(origin, radius, direction, maxDistance,
                            static_cast<uint32_t>(layerMask), hitTriggers, &hit);
    });
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    // The count is added to the current size, so a later world's reserve makes room after the
    // entries already held: 3 held and 2 found reserves 5.
    Overlap(
        center, radius, layerMask, triggers,
        [&](int count) { out.reserve(out.size() + static_cast<size_t>(count)); },
        [&](Collider* c) {
            out.push_back(c);
            return true;
        });
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius,
                                   std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
    size_t count = 0;
    // Needed because the callback below writes before it checks for room; with an empty span the
    // first collider would land out of bounds.
    if (results.empty())
        return 0;
    Overlap(
        center, radius, layerMask, triggers, [](int) {},
        [&](Collider* c) {
            results[count++] = c;
            // False once the span is full, which also keeps the remaining worlds from being
            // queried.
            return count < results.size();
        });
    return static_cast<int>(count);
}

void Physics::SyncTransforms() {
    PhysicsSystem::Get().SyncTransforms();
}

}  // namespace engine
