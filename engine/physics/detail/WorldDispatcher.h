#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine::detail {

/// Bullet's dispatcher without its static-pair warning: the pair filter already let through
/// only pairs we want (a kinematic trigger against a static wall is one of them). Trigger pairs
/// of convex shapes get the overlap test of TriggerOverlapAlgorithm.
class WorldDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0,
                                        const btCollisionObjectWrapper* body1,
                                        btPersistentManifold* sharedManifold,
                                        ebtDispatcherQueryType queryType) override;
};

}  // namespace engine::detail
