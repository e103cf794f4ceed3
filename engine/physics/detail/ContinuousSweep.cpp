/*
 * Goes over the live dynamic bodies after a step and pulls back those whose path crossed a static
 * solid. Run builds a filter from the body's colliders, sweeps a sphere along the path with
 * FirstStaticSolid and moves the body to the first hit. For bodies without parts,
 * AddTriggerTouches then records the overlaps. preStepFrame must still hold the pose from before
 * the step.
 */
#include "engine/physics/detail/ContinuousSweep.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/detail/PairFilter.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {
namespace {

// Static solids that the body's colliders would meet; a sphere that starts out touching one
// leaves it to the contacts of the step.
struct FirstStaticSolid : btCollisionWorld::ClosestConvexResultCallback {
    FirstStaticSolid(const ObjectInfo& b, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), body(b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectInfo* info = ObjectInfo::Of(o);
        return info != nullptr && !info->hasBody && !info->trigger &&
               (info->group & body.mask) != 0 && (body.group & info->mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // Returning the unchanged fraction leaves the search range as it was, so a solid farther
        // along the path can still be found.
        if (r.m_hitFraction <= 0)
            return m_closestHitFraction;
        hit = ObjectInfo::Of(r.m_hitCollisionObject)->single;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    const ObjectInfo& body;
    const ColliderRec* hit = nullptr;
};

void AddTriggerTouches(const BodyRec& b, const ColliderRec& solid,
                       std::vector<ContactTracker::Touch>& swept) {
    for (const ColliderRec* c : b.colliders) {
        if (!c->trigger || !c->inWorld || (!c->reports && !solid.reports))
            continue;
        // The sweep was filtered with the combined layers of the whole body, so each trigger is
        // checked against the solid on its own here, in both directions.
        if (((c->collidesWith >> solid.layer) & 1u) == 0 ||
            ((solid.collidesWith >> c->layer) & 1u) == 0)
            continue;
        ContactTracker::Touch t;
        t.a = std::min(c->id, solid.id);
        t.b = std::max(c->id, solid.id);
        t.trigger = true;
        swept.push_back(t);
    }
}

}  // namespace

void ContinuousSweep::Run(PhysicsWorld::Impl& w, std::vector<ContactTracker::Touch>& swept) {
    swept.clear();
    for (BodyRec* bp : w.bodies.live()) {
        if (!bp->inWorld || bp->desc.isKinematic || !(bp->sweepRadius > 0))
            continue;
        BodyRec& b = *bp;
        btRigidBody& rb = *b.rb;
        if (!rb.isActive())
            continue;
        const btVector3 from = b.preStepFrame.getOrigin();
        const btVector3 to = rb.getWorldTransform().getOrigin();
        const btScalar reach = 2 * b.sweepRadius;
        // Both sides are squared. With a sweepRadius of 0.1 the reach is 0.2: a move of 0.15 is
        // left alone, while one of 0.5 (0.25 against 0.04) is swept.
        if ((to - from).length2() <= reach * reach)
            continue;
        ObjectInfo who;
        who.body = b.id;
        for (const ColliderRec* c : b.colliders) {
            who.group |= 1u << c->layer;
            who.mask |= c->collidesWith;
        }
        FirstStaticSolid sweep(who, from, to);
        btSphereShape sphere(b.sweepRadius);
        w.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), sweep);
        if (sweep.hit == nullptr)
            continue;
        btTransform placed = rb.getWorldTransform();
        // Only the origin changes; the rotation reached by the step stays. From x = 0 to x = 10
        // with a hit fraction of 0.25, the body lands at x = 2.5.
        placed.setOrigin(from.lerp(to, sweep.m_closestHitFraction));
        rb.setWorldTransform(placed);
        rb.setInterpolationWorldTransform(placed);
        if (b.parts.empty())
            AddTriggerTouches(b, *sweep.hit, swept);
    }
}

}  // namespace engine::detail
