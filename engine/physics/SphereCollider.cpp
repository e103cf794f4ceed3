/*
 * Describes a sphere by centre and radius and turns them into a physics shape.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(SphereCollider, "SphereCollider") {
    c.Field("center", &SphereCollider::center_).Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetCenter(const Vector3& center) {
    center_ = center;
    // Comes after the store, so a shape built from here on uses the new centre.
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

PhysicsShape SphereCollider::BuildShape() const {
    return PhysicsShape::Sphere(radius_, center_);
}

}  // namespace engine
