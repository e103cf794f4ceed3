/*
 * Supplies the box geometry of a collider: setters store the local centre or size, then
 * ShapeChanged has BuildShape run again for a collider in a world.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(BoxCollider, "BoxCollider") {
    c.Field("center", &BoxCollider::center_).Field("size", &BoxCollider::size_);
}

void BoxCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}

PhysicsShape BoxCollider::BuildShape() const {
    return PhysicsShape::Box(size_, center_);
}

}  // namespace engine
