#pragma once
#include <cstdint>
#include <vector>

#include <LinearMath/btVector3.h>

#include "engine/physics/PhysicsQueryHit.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::detail {

/// The world's overlap, ray and sweep queries, filtered per collider by layer mask and trigger
/// flag. Ties go to the older collider so that results never depend on Bullet's visiting order.
class QueryRunner {
public:
    static int OverlapSphere(PhysicsWorld::Impl& w, const btVector3& center, btScalar radius,
                             uint32_t mask, bool hitTriggers, std::vector<ColliderId>& out);
    static bool Raycast(PhysicsWorld::Impl& w, const btVector3& origin, const btVector3& direction,
                        btScalar maxDistance, uint32_t mask, bool hitTriggers,
                        PhysicsQueryHit* hit);
    static bool SphereCast(PhysicsWorld::Impl& w, const btVector3& origin, btScalar radius,
                           const btVector3& direction, btScalar maxDistance, uint32_t mask,
                           bool hitTriggers, PhysicsQueryHit* hit);
};

}  // namespace engine::detail
