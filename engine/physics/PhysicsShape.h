#pragma once
#include <memory>

#include "engine/math/Vector3.h"
#include "engine/physics/CollisionMesh.h"

namespace engine {

/// Geometry of one collider in the local space of its scene object, before the object's scale
/// is applied (the world applies the lossy scale it is given).
struct PhysicsShape {
    enum class Type { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

    Type type = Type::Box;
    /// Offset of the shape's centre from the object's origin, local units.
    Vector3 center;
    /// Box edge lengths, local units (>= 0).
    Vector3 size = Vector3::one;
    /// Sphere and capsule radius, local units (>= 0).
    float radius = 0.5f;
    /// Capsule length from end to end, caps included, local units (>= 0).
    float height = 2.0f;
    /// Capsule axis: 0 x, 1 y, 2 z.
    int direction = 1;
    /// Triangles of the mesh types; may be shared between colliders, never changed in place.
    std::shared_ptr<const CollisionMesh> mesh;

    bool isMesh() const { return type == Type::ConvexMesh || type == Type::TriangleMesh; }

    static PhysicsShape Box(const Vector3& size, const Vector3& center = Vector3::zero) {
        PhysicsShape s;
        s.type = Type::Box;
        s.center = center;
        s.size = size;
        return s;
    }
    static PhysicsShape Sphere(float radius, const Vector3& center = Vector3::zero) {
        PhysicsShape s;
        s.type = Type::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
    static PhysicsShape Capsule(float radius, float height, int direction = 1,
                                const Vector3& center = Vector3::zero) {
        PhysicsShape s;
        s.type = Type::Capsule;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.direction = direction;
        return s;
    }
};

}  // namespace engine
