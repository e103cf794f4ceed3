#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere collider; its radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
    HS_OBJECT(SphereCollider, Collider)

    /// Centre in the object's local space.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    /// Local units (>= 0).
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    PhysicsShape BuildShape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine
