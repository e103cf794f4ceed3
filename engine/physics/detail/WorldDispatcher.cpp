#include "engine/physics/detail/WorldDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/detail/WorldRecords.h"

namespace engine::detail {

namespace {

bool Moving(const btCollisionObject* o) {
    const ObjectInfo* info = ObjectInfo::Of(o);
    return o->isActive() && !(info != nullptr && info->settled);
}

}  // namespace

bool WorldDispatcher::needsCollision(const btCollisionObject* body0,
                                     const btCollisionObject* body1) {
    // Two resting sides cannot start or stop touching; their last contacts stay.
    return Moving(body0) || Moving(body1);
}

}  // namespace engine::detail
