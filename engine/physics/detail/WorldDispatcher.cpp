#include "engine/physics/detail/WorldDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine::detail {

bool WorldDispatcher::needsCollision(const btCollisionObject* body0,
                                     const btCollisionObject* body1) {
    // Two resting sides cannot start or stop touching; their last contacts stay.
    return body0->isActive() || body1->isActive();
}

}  // namespace engine::detail
