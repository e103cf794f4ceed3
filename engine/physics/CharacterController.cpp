/*
 * Walks a capsule through the physics world on request and writes the result back to the
 * transform. Move first pushes a pose changed from outside, lets the world resolve the motion,
 * applies the displacement and then calls the behaviours on its object for each contact.
 * SimpleMove builds on Move and keeps its own fall speed between calls. Setters pass changes on at
 * once when the controller is in a world; otherwise CreateIn picks them up later.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

HS_DEFINE(CharacterController, "CharacterController") {
    c.Field("center", &CharacterController::center_)
        .Field("radius", &CharacterController::radius_)
        .Field("height", &CharacterController::height_)
        .Field("skinWidth", &CharacterController::skinWidth_)
        .Field("stepOffset", &CharacterController::stepOffset_)
        .Field("slopeLimit", &CharacterController::slopeLimit_);
}

PhysicsShape CharacterController::BuildShape() const {
    return PhysicsShape::Capsule(radius_, height_, 1, center_);
}

// Applies the object's scale and forces the values into usable ranges. With radius 0.5, height 2
// and scale (2, 1, -3) the radius becomes 0.5 * 3 = 1.5, and the height of 2 is raised to 3 so
// that both caps fit. Skin width and step offset are not scaled.
ControllerShape CharacterController::WorldShape() const {
    const PhysicsShape local = BuildShape();
    const Vector3 scale = transform()->lossyScale();
    ControllerShape s;
    s.radius = std::max(local.radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), 1e-3f);
    s.height = std::max(local.height * std::fabs(scale.y), 2 * s.radius);
    s.skinWidth = std::max(skinWidth_, 1e-3f);
    s.stepOffset = std::max(stepOffset_, 0.0f);
    s.slopeLimit = std::clamp(slopeLimit_, 0.0f, 90.0f);
    return s;
}

Vector3 CharacterController::WorldCenter() const {
    return transform()->TransformPoint(center_);
}

ColliderId CharacterController::CreateIn(PhysicsWorld& w, BodyId) {
    controller_ =
        w.CreateController(WorldShape(), WorldCenter(), gameObject()->layer(), isTrigger_);
    // The controller has a collider of its own in the world; returning that handle lets the base
    // class's trigger and material setters work on it.
    const ColliderId id = w.controllerCollider(controller_);
    if (!(material_ == PhysicsMaterial{}))
        w.SetColliderMaterial(id, material_);
    return id;
}

void CharacterController::PushPose(PhysicsWorld& w) {
    const ControllerShape now = WorldShape();
    // Of the shape values only radius and height depend on the transform's scale, so a plain move
    // skips the reshape; the other values are pushed by their setters.
    const ControllerShape& was = w.controllerShape(controller_);
    if (now.radius != was.radius || now.height != was.height)
        w.SetControllerShape(controller_, now);
    w.SetControllerCenter(controller_, WorldCenter());
}

void CharacterController::Reshape() {
    if (PhysicsWorld* w = world())
        w->SetControllerShape(controller_, WorldShape());
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    PhysicsWorld* w = world();
    if (w == nullptr)
        return CollisionFlags::None;
    PhysicsSystem::Get().SyncIfStale();
    Transform* t = transform();
    // A teleport since the last sync counts before the move starts.
    if (t->version() != poseVersion()) {
        PushPose(*w);
        MarkPoseSynced();
    }
    const Vector3 before = w->controllerCenter(controller_);
    const ControllerMoveResult result = w->MoveController(controller_, motion);
    // Applied as a displacement because the world tracks the capsule's centre, which may be offset
    // from the object's position.
    const Vector3 moved = result.center - before;
    t->SetPosition(t->position() + moved);
    // Without this the next Move would take the controller's own step for a teleport and push the
    // pose again.
    MarkPoseSynced();
    flags_ = result.flags;
    const float dt = Time::deltaTime();
    velocity_ = dt > 0 ? moved / dt : Vector3::zero;

    // A callback may destroy this controller, so `self` is tested before members are used again.
    const Ref<CharacterController> self(this);
    for (const ControllerContact& contact : result.contacts) {
        ControllerColliderHit hit;
        hit.controller = this;
        hit.collider = ColliderOf(contact.collider);
        hit.point = contact.point;
        hit.normal = contact.normal;
        hit.moveDirection = contact.moveDirection;
        hit.moveLength = contact.moveLength;
        if (!hit.collider)
            continue;
        // Collected up front, so a callback that adds a component does not disturb the iteration.
        std::vector<Ref<Behaviour>> listeners;
        for (const auto& c : gameObject()->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                listeners.emplace_back(b);
        for (const Ref<Behaviour>& ref : listeners) {
            Behaviour* b = ref.get();
            if (b == nullptr || !self || !hit.collider)
                continue;
            Runtime::Guard("OnControllerColliderHit", b, [&] { b->OnControllerColliderHit(hit); });
        }
        if (!self)
            break;
    }
    // Taken from the local result, since the controller may be gone by now.
    return result.flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    const float dt = Time::deltaTime();
    const float gravity = PhysicsSystem::Get().settings().gravity.y;
    // isGrounded() still describes the previous move here. On the ground the speed restarts at one
    // frame of gravity, which keeps a slight downward motion; in the air it accumulates. With
    // gravity -10 and dt 0.02 it is -0.2 at first, then -0.4 after a frame in the air.
    fallSpeed_ = isGrounded() ? gravity * dt : fallSpeed_ + gravity * dt;
    Move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    return isGrounded();
}

void CharacterController::SetCenter(const Vector3& center) {
    center_ = center;
    if (PhysicsWorld* w = world())
        w->SetControllerCenter(controller_, WorldCenter());
}

void CharacterController::SetRadius(float radius) {
    radius_ = radius;
    Reshape();
}

void CharacterController::SetHeight(float height) {
    height_ = height;
    Reshape();
}

void CharacterController::SetSkinWidth(float skinWidth) {
    skinWidth_ = skinWidth;
    Reshape();
}

void CharacterController::SetStepOffset(float stepOffset) {
    stepOffset_ = stepOffset;
    Reshape();
}

void CharacterController::SetSlopeLimit(float slopeLimit) {
    slopeLimit_ = slopeLimit;
    Reshape();
}

}  // namespace engine
