/*
 * Supplies the capsule geometry of a collider from a local centre, radius, height and axis. Each
 * setter stores its value and calls ShapeChanged, which passes a freshly built shape to the world
 * if the collider is in one.
 */
#include "engine/physics/CapsuleCollider.h"

#include <stdexcept>
#include <string>

#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(CapsuleCollider, "CapsuleCollider") {
    c.Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Checked before anything is stored, so a rejected direction leaves both the field and the
    // world's shape as they were.
    if (direction < 0 || direction > 2)
        throw std::out_of_range("CapsuleCollider on '" + gameObject()->name() + "': direction " +
                                std::to_string(direction) + " is not 0, 1 or 2");
    direction_ = direction;
    ShapeChanged();
}

PhysicsShape CapsuleCollider::BuildShape() const {
    return PhysicsShape::Capsule(radius_, height_, direction_, center_);
}

}  // namespace engine
