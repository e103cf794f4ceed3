/*
 * Gathers Bullet's wireframe of the world as plain line records by acting as its debug drawer for
 * the length of one call. Collect has the world draw the live bodies and then the live colliders,
 * and Bullet answers through drawLine, which appends to the caller's list.
 */
#include "engine/physics/detail/DebugLineCollector.h"

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {
namespace {

const btVector3 kStatic(0.6f, 0.6f, 0.6f);
const btVector3 kAwake(0.2f, 0.9f, 0.2f);
const btVector3 kAsleep(0.3f, 0.4f, 1.0f);
const btVector3 kKinematic(0.0f, 0.9f, 0.9f);
const btVector3 kTrigger(1.0f, 0.9f, 0.1f);

}  // namespace

void DebugLineCollector::drawLine(const btVector3& from, const btVector3& to,
                                  const btVector3& color) {
    out_.push_back({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z(), 1.0f)});
}

void DebugLineCollector::Collect(PhysicsWorld::Impl& w, std::vector<PhysicsDebugLine>& out) {
    DebugLineCollector collector(out);
    btIDebugDraw* previous = w.world.getDebugDrawer();
    w.world.setDebugDrawer(&collector);
    for (const BodyRec* b : w.bodies.live()) {
        if (!b->inWorld || b->parts.empty())
            continue;
        // Kinematic is tested first, so such a body keeps its colour whether or not Bullet has it
        // awake.
        const btVector3& color = b->desc.isKinematic ? kKinematic
                                 : b->rb->isActive() ? kAwake
                                                     : kAsleep;
        w.world.debugDrawObject(b->rb->getWorldTransform(), b->rb->getCollisionShape(), color);
    }
    for (const ColliderRec* c : w.colliders.live()) {
        if (!c->inWorld)
            continue;
        const btVector3& color = c->trigger                 ? kTrigger
                                 : c->controller || c->body ? kKinematic
                                                            : kStatic;
        w.world.debugDrawObject(c->object->getWorldTransform(), c->object->getCollisionShape(),
                                color);
    }
    // The collector is a local, so leaving it installed would give the world a dangling drawer.
    w.world.setDebugDrawer(previous);
}

}  // namespace engine::detail
