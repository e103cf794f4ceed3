#include "engine/physics/detail/WorldDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/detail/TriggerOverlapAlgorithm.h"
#include "engine/physics/detail/WorldRecords.h"

namespace engine::detail {

namespace {

// A static trigger rests once a step has looked at it where it now is.
bool Moving(const btCollisionObject* o) {
    const ObjectInfo* info = ObjectInfo::Of(o);
    if (info != nullptr && info->trigger && !info->hasBody)
        return !info->settled;
    return o->isActive();
}

}  // namespace

bool WorldDispatcher::needsCollision(const btCollisionObject* body0,
                                     const btCollisionObject* body1) {
    // Two resting sides cannot start or stop touching; their last contacts stay.
    return Moving(body0) || Moving(body1);
}

btCollisionAlgorithm* WorldDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0,
                                                     const btCollisionObjectWrapper* body1,
                                                     btPersistentManifold* sharedManifold,
                                                     ebtDispatcherQueryType queryType) {
    // Queries (closest points) keep Bullet's algorithms, which measure distances.
    if (queryType == BT_CONTACT_POINT_ALGORITHMS && TriggerOverlapAlgorithm::Handles(body0, body1))
        return TriggerOverlapAlgorithm::Create(*this, body0, body1);
    return btCollisionDispatcher::findAlgorithm(body0, body1, sharedManifold, queryType);
}

}  // namespace engine::detail
