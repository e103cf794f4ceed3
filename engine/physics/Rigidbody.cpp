/*
 * Holds a rigid body's settings and forwards changes to the physics world it has joined.
 * PhysicsSystem handles joining and leaving as the component is enabled and disabled, and world()
 * is null while there is no space. In that state property setters still update their fields, but
 * forces, velocities and sleep requests are dropped. Pose reads then fall back to the transform,
 * and velocity reads to zero.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsSpace.h"

namespace engine {
// Fields are bound by member pointer, so the clamps in SetMass and the drag setters apply only to
// values passed through those setters.
HS_DEFINE(Rigidbody, "Rigidbody") {
    c.Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("constraints", &Rigidbody::constraints_);
}

Rigidbody::Rigidbody() {
    fixedEnabled_ = true;
}

Rigidbody::~Rigidbody() = default;

// Looked up on every call instead of cached, so callers must test for null each time.
PhysicsWorld* Rigidbody::world() const {
    return space_ != nullptr ? space_->world.get() : nullptr;
}

void Rigidbody::OnEnable() {
    PhysicsSystem::Get().Join(*this);
}

void Rigidbody::OnDisable() {
    PhysicsSystem::Get().Leave(*this);
}

void Rigidbody::OnDestroy() {
    // A body that has no space at this point skips Leave.
    if (space_ != nullptr)
        PhysicsSystem::Get().Leave(*this);
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps mass positive: SetMass(0) stores 1e-7, and the world receives that clamped
    // value, not the argument.
    mass_ = std::max(mass, 1e-7f);
    if (PhysicsWorld* w = world())
        w->SetMass(id_, mass_);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    // The world takes both dampings in one call, so the unchanged one is resent from its field:
    // SetDrag(-2) on a default body sends 0 and 0.05.
    if (PhysicsWorld* w = world())
        w->SetDrag(id_, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::max(angularDrag, 0.0f);
    if (PhysicsWorld* w = world())
        w->SetDrag(id_, drag_, angularDrag_);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (PhysicsWorld* w = world())
        w->SetUseGravity(id_, useGravity);
}

void Rigidbody::SetKinematic(bool isKinematic) {
    isKinematic_ = isKinematic;
    if (PhysicsWorld* w = world())
        w->SetKinematic(id_, isKinematic);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    // Replaces the whole set. To add an axis, combine it with constraints() first: FreezePositionX
    // | FreezeRotationY is 2 | 32 = 34.
    constraints_ = constraints;
    if (PhysicsWorld* w = world())
        w->SetConstraints(id_, constraints);
}

Vector3 Rigidbody::velocity() const {
    const PhysicsWorld* w = world();
    return w != nullptr ? w->velocity(id_) : Vector3::zero;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (PhysicsWorld* w = world())
        w->SetVelocity(id_, v);
}

Vector3 Rigidbody::angularVelocity() const {
    const PhysicsWorld* w = world();
    return w != nullptr ? w->angularVelocity(id_) : Vector3::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3& degreesPerSecond) {
    if (PhysicsWorld* w = world())
        w->SetAngularVelocity(id_, degreesPerSecond);
}

Vector3 Rigidbody::position() const {
    const PhysicsWorld* w = world();
    return w != nullptr ? w->bodyPosition(id_) : transform()->position();
}

Quaternion Rigidbody::rotation() const {
    const PhysicsWorld* w = world();
    return w != nullptr ? w->bodyRotation(id_) : transform()->rotation();
}

void Rigidbody::SetPosition(const Vector3& p) {
    transform()->SetPosition(p);
    if (PhysicsWorld* w = world()) {
        // The world takes a full pose, so the half that isn't changing comes from the transform.
        w->SetBodyPose(id_, p, transform()->rotation());
        // Read after the transform write, so version_ belongs to the pose just sent to the world.
        version_ = transform()->version();
    }
}

void Rigidbody::SetRotation(const Quaternion& q) {
    transform()->SetRotation(q);
    if (PhysicsWorld* w = world()) {
        w->SetBodyPose(id_, transform()->position(), q);
        version_ = transform()->version();
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    // Only records the target; a second call before it is used overwrites the first. The separate
    // flag is needed because zero is a valid target.
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    moveRotation_ = q;
    hasMoveRotation_ = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    PhysicsWorld* w = world();
    return w != nullptr ? w->worldCenterOfMass(id_) : transform()->position();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (PhysicsWorld* w = world())
        w->AddForce(id_, force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (PhysicsWorld* w = world())
        w->AddForceAtPosition(id_, force, position, mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (PhysicsWorld* w = world())
        w->AddExplosionForce(id_, explosionForce, explosionPosition, explosionRadius,
                             upwardsModifier, mode);
}

bool Rigidbody::IsSleeping() const {
    const PhysicsWorld* w = world();
    // A body outside any world reports awake.
    return w != nullptr && w->IsSleeping(id_);
}

void Rigidbody::Sleep() {
    if (PhysicsWorld* w = world())
        w->Sleep(id_);
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = world())
        w->WakeUp(id_);
}

}  // namespace engine
