/*
 * Answers overlap, ray and sphere-sweep queries against the Bullet world in two filter stages.
 * Whole objects are first turned away by layer group and trigger flag, then the single collider
 * that was hit is checked again. Rays and sweeps share Closest, which keeps the best hit while
 * Bullet reports candidates in its own order; overlaps collect handles and sort them afterwards.
 * The callbacks live only for one query, so no state carries over between calls.
 */
#include "engine/physics/detail/QueryRunner.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/SphereOverlap.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {
namespace {

// Rays and sweeps need an end; nothing in a scene is this far away.
constexpr btScalar kMaxQueryDistance = 1e5f;

// The layer is a bit index into the mask: layer 3 passes a mask of 8 (binary 1000) and fails one
// of 4.
bool Accepts(const ColliderRec& c, uint32_t mask, bool hitTriggers) {
    return ((mask >> c.layer) & 1u) != 0 && (hitTriggers || !c.trigger);
}

// Object-level pre-filter shared by rays and sweeps.
bool ObjectAccepts(const btBroadphaseProxy* proxy, uint32_t mask, bool hitTriggers) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjectInfo* info = ObjectInfo::Of(o);
    // One shared bit is enough here. An object whose group holds layers 1 and 4 passes a mask for
    // layer 1 alone, and a hit on its layer 4 collider is turned down later by Accepts.
    if (info == nullptr || (info->group & mask) == 0)
        return false;
    return hitTriggers || !info->trigger;
}

const ColliderRec* HitCollider(const btCollisionObject* o,
                               const btCollisionWorld::LocalShapeInfo* shapeInfo) {
    const ObjectInfo* info = ObjectInfo::Of(o);
    return info != nullptr ? info->ColliderHit(shapeInfo) : nullptr;
}

// The nearest accepted hit; ties go to the lower handle. Base is Bullet's ray or sweep callback.
template <class Base>
struct Closest : Base {
    Closest(uint32_t m, bool t) : mask(m), hitTriggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectAccepts(proxy, mask, hitTriggers);
    }
    // True when this hit becomes the closest one.
    bool Take(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* shapeInfo,
              btScalar fraction, const btVector3& hitNormal, bool normalInWorld) {
        const ColliderRec* c = HitCollider(o, shapeInfo);
        if (c == nullptr || !Accepts(*c, mask, hitTriggers))
            return false;
        // An equal fraction replaces the best hit only when the new handle is lower. If handles 7
        // and 3 are both hit at 0.5, 3 wins whichever is reported first. A rejected hit leaves the
        // fraction, normal and best collider as they were, so the three belong together.
        if (best != nullptr && (fraction > this->m_closestHitFraction ||
                                (fraction == this->m_closestHitFraction && c->id > best->id)))
            return false;
        best = c;
        this->m_closestHitFraction = fraction;
        // A local normal is a direction, so only the rotation part of the transform applies to it.
        normal = normalInWorld ? hitNormal : o->getWorldTransform().getBasis() * hitNormal;
        return true;
    }
    uint32_t mask;
    bool hitTriggers;
    const ColliderRec* best = nullptr;
    btVector3 normal{0, 0, 0};
};

struct ClosestRay : Closest<btCollisionWorld::RayResultCallback> {
    using Closest::Closest;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Setting m_collisionObject keeps the base class's hasHit() truthful. The returned
        // fraction tells Bullet how far along the ray hits still matter.
        if (Take(r.m_collisionObject, r.m_localShapeInfo, r.m_hitFraction, r.m_hitNormalLocal,
                 normalInWorld))
            m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

struct ClosestSweep : Closest<btCollisionWorld::ConvexResultCallback> {
    using Closest::Closest;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // The point is stored only when the hit is taken, so it belongs to the same collider as
        // best. Bullet fills m_hitPointLocal in world space for sweeps, despite its name.
        if (Take(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitFraction, r.m_hitNormalLocal,
                 normalInWorld))
            point = r.m_hitPointLocal;
        return m_closestHitFraction;
    }
    btVector3 point{0, 0, 0};
};

// Tests each object the broadphase finds as it is found.
struct SphereProbe : btBroadphaseAabbCallback {
    SphereProbe(const btVector3& c, btScalar r, uint32_t m, bool t, std::vector<ColliderId>& o)
        : center(c), radius(r), mask(m), hitTriggers(t), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectInfo* info = ObjectInfo::Of(o);
        // An object holding one collider carries its layer bit and trigger flag itself.
        if (info == nullptr || (info->group & mask) == 0 || (info->trigger && !hitTriggers))
            return true;
        if (info->compound != nullptr) {
            const btCompoundShape& compound = *info->compound->compound;
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                // Relies on parts having the same order as the compound's child shapes: child i is
                // the shape of parts[i]. Adding or removing one without the other would report the
                // wrong collider.
                const ColliderRec& c = *info->compound->parts[i];
                if (!Accepts(c, mask, hitTriggers))
                    continue;
                // A child's transform is relative to the compound, so it is applied first and the
                // object's world transform after it.
                const btTransform world = o->getWorldTransform() * compound.getChildTransform(i);
                if (SphereOverlap::Test(*compound.getChildShape(i), world, center, radius))
                    out.push_back(c.id);
            }
        } else if (info->single != nullptr &&
                   SphereOverlap::Test(*o->getCollisionShape(), o->getWorldTransform(), center,
                                       radius)) {
            out.push_back(info->single->id);
        }
        return true;
    }
    btVector3 center;
    btScalar radius;
    uint32_t mask;
    bool hitTriggers;
    std::vector<ColliderId>& out;
};

// Rejects a direction too short to normalize, which would otherwise divide by a length near zero.
// An infinite maxDistance passes and is cut to kMaxQueryDistance by the callers.
bool Usable(const btVector3& direction, btScalar maxDistance) {
    return direction.length2() > SIMD_EPSILON && maxDistance >= 0 && !std::isnan(maxDistance);
}

}  // namespace

int QueryRunner::OverlapSphere(PhysicsWorld::Impl& w, const btVector3& center, btScalar radius,
                               uint32_t mask, bool hitTriggers, std::vector<ColliderId>& out) {
    // Turns away negative and NaN radii; zero is allowed and makes this a point test, unlike
    // SphereCast, which needs a radius above zero.
    if (!(radius >= 0))
        return 0;
    const btVector3 extent(radius, radius, radius);
    // Results are appended, and only the new tail is sorted and counted. With 2 handles already in
    // out and 3 found, the first 2 stay untouched and 3 is returned.
    const size_t start = out.size();
    SphereProbe probe(center, radius, mask, hitTriggers, out);
    // The box around the sphere only picks candidates. An object in a corner of the box can still
    // miss the sphere, which the probe's exact test settles.
    w.broadphase.aabbTest(center - extent, center + extent, probe);
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
    return static_cast<int>(out.size() - start);
}

bool QueryRunner::Raycast(PhysicsWorld::Impl& w, const btVector3& origin,
                          const btVector3& direction, btScalar maxDistance, uint32_t mask,
                          bool hitTriggers, PhysicsQueryHit* hit) {
    if (!Usable(direction, maxDistance))
        return false;
    const btVector3 dir = direction.normalized();
    const btScalar length = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 to = origin + dir * length;
    ClosestRay ray(mask, hitTriggers);
    w.world.rayTest(origin, to, ray);
    if (ray.best == nullptr)
        return false;
    // hit may be null when the caller only wants to know whether something is in the way.
    if (hit != nullptr) {
        hit->collider = ray.best->id;
        // The fraction is relative to the clamped length, not to maxDistance: 0.25 of a length of
        // 40 gives 10. Using an infinite maxDistance here would spoil the result.
        hit->distance = ray.m_closestHitFraction * length;
        hit->point = FromBt(origin + dir * hit->distance);
        hit->normal = FromBt(ray.normal.normalized());
    }
    return true;
}

bool QueryRunner::SphereCast(PhysicsWorld::Impl& w, const btVector3& origin, btScalar radius,
                             const btVector3& direction, btScalar maxDistance, uint32_t mask,
                             bool hitTriggers, PhysicsQueryHit* hit) {
    if (!Usable(direction, maxDistance) || !(radius > 0))
        return false;
    const btVector3 dir = direction.normalized();
    const btScalar length = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), origin);
    const btTransform to(btQuaternion::getIdentity(), origin + dir * length);
    ClosestSweep sweep(mask, hitTriggers);
    w.world.convexSweepTest(&sphere, from, to, sweep);
    if (sweep.best == nullptr)
        return false;
    if (hit != nullptr) {
        hit->collider = sweep.best->id;
        // This is how far the sphere's centre travelled, not the distance to the contact point. A
        // sphere of radius 1 sent straight at a wall 5 away stops at about 4, while the point lies
        // on the wall.
        hit->distance = sweep.m_closestHitFraction * length;
        hit->point = FromBt(sweep.point);
        hit->normal = FromBt(sweep.normal.normalized());
    }
    return true;
}

}  // namespace engine::detail
