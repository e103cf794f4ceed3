#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule collider along one local axis: the height scales with that axis, the radius with
/// the larger of the other two.
class CapsuleCollider : public Collider {
    HS_OBJECT(CapsuleCollider, Collider)

    /// Centre in the object's local space.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    /// Local units (>= 0).
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// End to end, caps included, local units (raised to twice the radius when shorter).
    float height() const { return height_; }
    void SetHeight(float height);
    /// Axis: 0 x, 1 y, 2 z (other values throw std::out_of_range).
    int direction() const { return direction_; }
    void SetDirection(int direction);

protected:
    PhysicsShape BuildShape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
