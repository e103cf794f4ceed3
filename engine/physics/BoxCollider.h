#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box collider, in its object's local axes and scaled with it.
class BoxCollider : public Collider {
    HS_OBJECT(BoxCollider, Collider)

    /// Centre in the object's local space.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    /// Edge lengths in local units (>= 0).
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

protected:
    PhysicsShape BuildShape() const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

}  // namespace engine
