#pragma once
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btTransform.h>

namespace engine::detail {

/// Exact sphere-against-shape overlap tests for the overlap query: closed forms for boxes,
/// spheres and capsules, GJK for hulls, per triangle for meshes. Touching counts.
class SphereOverlap {
public:
    static bool Test(const btCollisionShape& shape, const btTransform& shapeWorld,
                     const btVector3& center, btScalar radius);
};

}  // namespace engine::detail
