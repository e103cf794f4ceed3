/*
 * Connects a collider component to the physics world and finds the behaviours that receive its
 * contact callbacks. Enabling joins it to the PhysicsSystem and disabling leaves it; space_ is
 * non-null only while it takes part, and world() derives from that. Setters therefore always store
 * their value but reach the world only when there is one, and CreateIn supplies the stored values
 * on joining. Subclasses provide the geometry through BuildShape.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsSpace.h"

namespace engine {

HS_DEFINE(Collider, "Collider") {
    c.Field("isTrigger", &Collider::isTrigger_).Field("material", &Collider::material_);
}

Collider::~Collider() = default;

PhysicsWorld* Collider::world() const {
    return space_ != nullptr ? space_->world.get() : nullptr;
}

void Collider::SetTrigger(bool isTrigger) {
    // An unchanged flag returns early, so the world is not told and current contacts are not
    // restarted.
    if (isTrigger_ == isTrigger)
        return;
    isTrigger_ = isTrigger;
    if (PhysicsWorld* w = world())
        w->SetColliderTrigger(id_, isTrigger);
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    material_ = material;
    if (PhysicsWorld* w = world())
        w->SetColliderMaterial(id_, material);
}

Rigidbody* Collider::attachedRigidbody() const {
    return space_ != nullptr ? body_ : nullptr;
}

void Collider::GetBounds(Vector3& min, Vector3& max) {
    // Its body may have moved too: bring everything up to date, bodies first.
    if (space_ != nullptr && transform()->version() != version_)
        PhysicsSystem::Get().SyncTransforms();
    // Outside a world the bounds shrink to a single point, the object's position.
    if (PhysicsWorld* w = world()) {
        w->GetColliderBounds(id_, min, max);
        return;
    }
    min = max = transform()->position();
}

void Collider::OnEnable() {
    PhysicsSystem::Get().Join(*this);
}

void Collider::OnDisable() {
    PhysicsSystem::Get().Leave(*this);
}

void Collider::OnDestroy() {
    // Skips the second Leave when disabling has already taken the collider out.
    if (space_ != nullptr)
        PhysicsSystem::Get().Leave(*this);
}

void Collider::OnTransformParentChanged() {
    // A new parent can change which Rigidbody is the nearest one above, so the attachment has to
    // be worked out again.
    if (space_ != nullptr)
        PhysicsSystem::Get().Reattach(*this);
}

ColliderId Collider::CreateIn(PhysicsWorld& w, BodyId body) {
    const Transform* t = transform();
    return w.CreateCollider({.shape = BuildShape(),
                             .position = t->position(),
                             .rotation = t->rotation(),
                             .scale = t->lossyScale(),
                             .layer = gameObject()->layer(),
                             .isTrigger = isTrigger_,
                             .material = material_,
                             .body = body});
}

void Collider::PushPose(PhysicsWorld& w) {
    const Transform* t = transform();
    w.SetColliderPose(id_, t->position(), t->rotation(), t->lossyScale());
}

Collider* Collider::ColliderOf(ColliderId id) const {
    return space_ != nullptr ? space_->ColliderOf(id) : nullptr;
}

void Collider::MarkPoseSynced() {
    version_ = transform()->version();
}

void Collider::ShapeChanged() {
    if (PhysicsWorld* w = world())
        w->SetColliderShape(id_, BuildShape());
}

// The answer is cached per delivery round, so a collider with many contacts checks its lists once.
// Round 0 never matches the cache and looks again on each call.
bool Collider::MayHaveListeners(uint64_t round) {
    if (round != 0 && round == listenersRound_)
        return listeners_;
    listenersRound_ = round;
    listeners_ = !Listeners()->empty();
    return listeners_;
}

const std::shared_ptr<const Collider::ListenerList>& Collider::Listeners() {
    const auto& own = gameObject()->components();
    const GameObject* bodyObject = body_ != nullptr ? body_->gameObject() : nullptr;
    // When the Rigidbody sits on the collider's own object, that object must not be collected
    // twice, or its behaviours would be called twice per contact.
    const bool separate = bodyObject != nullptr && bodyObject != gameObject();
    const size_t bodyCount = separate ? bodyObject->components().size() : 0;
    const uint64_t bodyLast = separate ? bodyObject->components().back()->instanceId() : 0;
    // Components are only ever appended, so a list keeps its count and last entry exactly as
    // long as it is unchanged.
    if (listenerList_ && ownCount_ == own.size() && ownLast_ == own.back()->instanceId() &&
        listenedBody_ == bodyObject && bodyCount_ == bodyCount && bodyLast_ == bodyLast)
        return listenerList_;
    // A new list is built instead of editing the old one, because a caller may still be iterating
    // that one while a behaviour it runs adds components.
    auto list = std::make_shared<ListenerList>();
    auto collect = [&list](const GameObject* g) {
        for (const auto& c : g->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                list->emplace_back(b);
    };
    collect(gameObject());
    if (separate)
        collect(bodyObject);
    listenerList_ = std::move(list);
    // The signature is stored with the list it describes; the check above compares all five
    // values, so a changed body object also forces a rebuild.
    ownCount_ = own.size();
    ownLast_ = own.back()->instanceId();
    listenedBody_ = bodyObject;
    bodyCount_ = bodyCount;
    bodyLast_ = bodyLast;
    return listenerList_;
}

}  // namespace engine
