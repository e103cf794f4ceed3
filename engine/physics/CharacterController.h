#pragma once
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/ControllerShape.h"

namespace engine {

/// An upright capsule walked by code: Move slides it along walls, up steps no higher than the
/// step offset and slopes no steeper than the slope limit, never pushing anything; what it runs
/// into is reported to OnControllerColliderHit on its object. For contacts it counts as a
/// kinematic body. Its pose is the transform's: teleporting the object moves it.
class CharacterController : public Collider {
    HS_OBJECT(CharacterController, Collider)

    /// Moves by `motion` (world metres) now and returns where it touched something.
    CollisionFlags Move(const Vector3& motion);
    /// Moves at `speed` (metres per second; its y is ignored) over this frame's delta time
    /// with gravity added; returns isGrounded().
    bool SimpleMove(const Vector3& speed);
    /// The last move ended on the ground.
    bool isGrounded() const { return HasAny(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    /// Displacement of the last move over its frame's delta time, metres per second.
    const Vector3& velocity() const { return velocity_; }

    /// Capsule centre in the object's local space.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    /// Local units (> 0); scales with the larger horizontal axis of the object's scale.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// End to end, local units; scales with the vertical axis.
    float height() const { return height_; }
    void SetHeight(float height);
    /// Metres kept between the capsule and what it touches (> 0).
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float skinWidth);
    /// Tallest ledge walked onto, metres (>= 0).
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float stepOffset);
    /// Steepest walkable slope, degrees (0..90).
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float slopeLimit);

protected:
    PhysicsShape BuildShape() const override;
    ColliderId CreateIn(PhysicsWorld& world, BodyId body) override;
    void PushPose(PhysicsWorld& world) override;

private:
    ControllerShape WorldShape() const;
    Vector3 WorldCenter() const;
    void Reshape();

    /// Its handle in the world while it takes part (physicsId() is its collider's).
    ControllerId controller_;

    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float skinWidth_ = 0.08f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;

    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
    float fallSpeed_ = 0.0f;
};

}  // namespace engine
