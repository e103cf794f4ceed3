#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::detail {

struct ObjectInfo;

/// Decides which object pairs Bullet considers at all: the layer matrix (both ways), never two
/// colliders of one body, never two sides without a body, and solid pairs only with a dynamic
/// body on one side (kinematic and static solids do not touch each other; triggers still see
/// them), and trigger pairs only when some side reports contacts. Also filters children of compound
/// shapes by their own layers.
class PairFilter : public btOverlapFilterCallback {
public:
    PairFilter();
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;
    static bool ShouldPair(const ObjectInfo& a, const ObjectInfo& b);
};

}  // namespace engine::detail
