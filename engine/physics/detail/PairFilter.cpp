#include "engine/physics/detail/PairFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/physics/detail/WorldRecords.h"

namespace engine::detail {
namespace {

// Children of one body can sit on different layers; Bullet asks this for every child pair.
// Shapes without a collider record (not ours) always pass.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ra = static_cast<const ColliderRec*>(a->getUserPointer());
    const auto* rb = static_cast<const ColliderRec*>(b->getUserPointer());
    if (ra == nullptr || rb == nullptr)
        return true;
    return ((ra->collidesWith >> rb->layer) & 1u) != 0 &&
           ((rb->collidesWith >> ra->layer) & 1u) != 0;
}

}  // namespace

PairFilter::PairFilter() {
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
}

bool PairFilter::ShouldPair(const ObjectInfo& a, const ObjectInfo& b) {
    if ((a.group & b.mask) == 0 || (b.group & a.mask) == 0)
        return false;
    if (a.body && a.body == b.body)
        return false;
    if (!a.hasBody && !b.hasBody)
        return false;
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic)
        return false;
    // A trigger pair that neither side hears has no effect at all (see RefilterPairs).
    if ((a.trigger || b.trigger) && !a.reports && !b.reports)
        return false;
    return true;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const ObjectInfo* a = ObjectInfo::Of(o0);
    const ObjectInfo* b = ObjectInfo::Of(o1);
    // Objects of other code in the same broadphase (none today) fall back to Bullet's rule.
    if (a == nullptr || b == nullptr)
        return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
               (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    return ShouldPair(*a, *b);
}

}  // namespace engine::detail
