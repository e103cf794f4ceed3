#pragma once
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/PairFilter.h"
#include "engine/physics/detail/RecordTable.h"
#include "engine/physics/detail/WorldDispatcher.h"
#include "engine/physics/detail/WorldRecords.h"

namespace engine {

// Member order matters: the Bullet world is declared last so that it goes first, while the
// objects it still references (records, dispatcher, broadphase) are alive.
struct PhysicsWorld::Impl {
    explicit Impl(const PhysicsSettings& s);

    /// The record behind a handle; throws std::invalid_argument for one that is gone.
    detail::BodyRec& Body(BodyId id) const;
    detail::ColliderRec& Collider(ColliderId id) const;
    /// A controller's record.
    detail::ColliderRec& Controller(ControllerId id) const;

    void ApplySettings();
    void ApplyBodySettings(detail::BodyRec& b);
    /// Applies batched structural changes (shapes, placements, body rebuilds).
    void Flush();
    /// Brings broadphase bounds of bodies that moved in the last step up to date for queries.
    void RefreshBounds();
    void MarkCollider(detail::ColliderRec& c, bool shapeChanged);
    void MarkBody(detail::BodyRec& b);
    void RebuildBody(detail::BodyRec& b);
    void PlaceOwnObject(detail::ColliderRec& c);
    void RemoveOwnObject(detail::ColliderRec& c);
    void RemoveBodyFromWorld(detail::BodyRec& b);
    /// Takes the body out of the world with an empty shape until its rebuild, so that colliders
    /// can drop the shapes it used.
    void ReleaseBodyShape(detail::BodyRec& b);
    void Detach(detail::ColliderRec& c);
    /// Recomputes c.relative / c.local from its object pose and its body's pose.
    void UpdateRelative(detail::ColliderRec& c, const btTransform& bodyObject) const;
    btTransform ShapeWorld(const detail::ColliderRec& c) const;
    /// Moves the own objects of the body's attached colliders to follow the body.
    void SyncAttached(detail::BodyRec& b, bool updateBounds);
    /// Wakes every body whose bounds meet the given box.
    void WakeAround(const btVector3& lo, const btVector3& hi);
    /// Has a static trigger's pairs with resting bodies looked at in the coming step, after it
    /// was placed or moved; it settles again after that step.
    void UnsettleStaticTrigger(detail::ColliderRec& c);
    void GatherTouches();
    /// Brings the object's broadphase pairs in line with the filter after its ObjectInfo
    /// changed in place: drops the pairs it now refuses, adds the overlapping ones it accepts.
    void RefilterPairs(btCollisionObject& o);

    PhysicsSettings settings;
    btDefaultCollisionConfiguration configuration;
    detail::WorldDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    detail::PairFilter filter;
    detail::ContactTracker tracker;

    detail::RecordTable<detail::BodyRec, BodyId> bodies;
    /// Controllers too.
    detail::RecordTable<detail::ColliderRec, ColliderId> colliders;
    std::vector<ColliderId> dirtyColliders;
    std::vector<BodyId> dirtyBodies;
    std::vector<ColliderId> unsettledStaticTriggers;
    bool boundsStale = false;
    /// Step length the bodies' damping factors were computed for.
    float dampingDt = 0.0f;

    std::vector<BodyId> moved;
    std::vector<PhysicsContactEvent> events;
    std::vector<PhysicsContact> points;
    std::vector<detail::ContactTracker::Touch> touches;
    /// Trigger pairs met only by a continuous sweep in the last step.
    std::vector<detail::ContactTracker::Touch> swept;

    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

}  // namespace engine
