#pragma once
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btVector3.h>

#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsShape.h"

namespace engine::detail {

/// Triangle storage a Bullet mesh shape reads from; it must outlive the shape.
struct MeshStorage {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

/// A Bullet shape built for one collider at one scale.
struct BuiltShape {
    std::unique_ptr<MeshStorage> mesh;  // declared first: the shape goes first
    std::unique_ptr<btCollisionShape> shape;
    /// Origin of the shape's frame in the object's frame, world units (scale applied).
    btVector3 offset{0, 0, 0};
    /// Rough solid volume, for weighting a body's centre of mass.
    btScalar volume = 0;
};

/// Builds Bullet shapes from collider descriptions with the object's lossy scale baked in.
class ShapeFactory {
public:
    /// Throws std::invalid_argument for a mesh with a bad triangle list.
    static BuiltShape Build(const PhysicsShape& shape, const Vector3& scale);
    /// Checks a mesh's triangle list: indices in threes, each within the vertex list.
    static void Validate(const CollisionMesh& mesh);
};

}  // namespace engine::detail
