/*
 * Keeps a physics world for each scene that uses physics in agreement with that scene's
 * transforms. Components enter and leave through Join and Leave, which maintain the flat lists and
 * the links between collider, body and space. FixedStep pushes changed transforms into the worlds,
 * then steps them one by one, writing poses back and delivering contacts after each. Change
 * tracking rests on transform versions: a stored version equal to the transform's means the world
 * already has that pose, so code that writes a transform for physics must store the new version as
 * well. Queries go through SyncIfStale, which skips the push when it already ran for this frame
 * and fixed time.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ContactDelivery.h"
#include "engine/physics/detail/PhysicsSpace.h"

namespace engine {
namespace {

template <class T>
void Erase(std::vector<T*>& list, const T* item) {
    // An item that is not in the list leaves it unchanged, so callers need not check first.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// A root object has depth 0 and its child 1; WriteBack sorts by this.
int Depth(const GameObject* g) {
    int depth = 0;
    for (const GameObject* p = g->parent(); p != nullptr; p = p->parent())
        ++depth;
    return depth;
}

bool IsController(const Collider& c) {
    return dynamic_cast<const CharacterController*>(&c) != nullptr;
}

}  // namespace

// Removes in constant time by moving the last entry into the freed slot, so list order is not
// kept. If the item is itself the last one, it is briefly given its own slot again, which is why
// its slot is set to -1 at the end.
template <class T>
void PhysicsSystem::RemoveSlot(std::vector<T*>& list, T& item) {
    const int slot = item.slot_;
    list[slot] = list.back();
    list[slot]->slot_ = slot;
    list.pop_back();
    item.slot_ = -1;
}

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem() {
    // DropSpace erases the space it is given, so the loop shrinks the list until it is empty.
    while (!spaces_.empty())
        DropSpace(*spaces_.back());
}

PhysicsSystem& PhysicsSystem::Get() {
    return Runtime::Current().GetOrAdd<PhysicsSystem>();
}

void PhysicsSystem::SetSettings(const PhysicsSettings& settings) {
    settings_ = settings;
    for (auto& s : spaces_)
        s->world->SetSettings(settings_);
}

const std::vector<detail::PhysicsSpace*>& PhysicsSystem::QuerySpaces() {
    SyncIfStale();
    querySpaces_.clear();
    const Scene* active = &Runtime::Current().activeScene();
    // Two passes put the active scene's space first and keep the others in creation order.
    for (auto& s : spaces_)
        if (s->scene == active)
            querySpaces_.push_back(s.get());
    for (auto& s : spaces_)
        if (s->scene != active)
            querySpaces_.push_back(s.get());
    return querySpaces_;
}

detail::PhysicsSpace& PhysicsSystem::SpaceFor(const GameObject& object) {
    const Scene* scene = object.scene();
    for (auto& s : spaces_)
        if (s->scene == scene)
            return *s;
    // Spaces are held by pointer, so the addresses stored in components stay valid when the vector
    // grows.
    auto space = std::make_unique<detail::PhysicsSpace>();
    space->scene = scene;
    space->world = std::make_unique<PhysicsWorld>(settings_);
    spaces_.push_back(std::move(space));
    return *spaces_.back();
}

Rigidbody* PhysicsSystem::FindBody(const Collider& collider, const detail::PhysicsSpace& space,
                                   const Rigidbody* leaving) const {
    if (IsController(collider))
        return nullptr;
    // The search starts at the collider's own object and climbs, so the nearest body wins. A body
    // counts once it has joined this same space; one that is leaving still has its space set and
    // must be skipped by name.
    for (const GameObject* g = collider.gameObject(); g != nullptr; g = g->parent()) {
        Rigidbody* rb = g->GetComponent<Rigidbody>();
        if (rb != nullptr && rb != leaving && rb->space_ == &space)
            return rb;
    }
    return nullptr;
}

void PhysicsSystem::Attach(Collider& c, Rigidbody* body) {
    // A body lists just the colliders on its own object, since those share the transform that
    // WriteBack moves. The old body's list is updated before the link to it is lost.
    if (c.body_ != nullptr)
        Erase(c.body_->ownColliders_, &c);
    c.space_->world->AttachCollider(c.id_, body != nullptr ? body->id_ : BodyId());
    c.body_ = body;
    if (body != nullptr && body->gameObject() == c.gameObject())
        body->ownColliders_.push_back(&c);
}

void PhysicsSystem::Join(Collider& c) {
    if (c.space_ != nullptr)
        return;
    detail::PhysicsSpace& space = SpaceFor(*c.gameObject());
    Rigidbody* body = FindBody(c, space, nullptr);
    const ColliderId id = c.CreateIn(*space.world, body != nullptr ? body->id_ : BodyId());
    c.space_ = &space;
    c.id_ = id;
    c.body_ = body;
    // Storing the current version keeps the next sync from pushing the pose that the world was
    // just given.
    c.version_ = c.transform()->version();
    c.layer_ = c.gameObject()->layer();
    c.reports_ = true;
    c.listenersRound_ = 0;
    space.Add(id, c);
    c.slot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    if (body != nullptr && body->gameObject() == c.gameObject())
        body->ownColliders_.push_back(&c);
}

void PhysicsSystem::Leave(Collider& c) {
    if (c.space_ == nullptr)
        return;
    detail::PhysicsSpace& space = *c.space_;
    if (c.body_ != nullptr)
        Erase(c.body_->ownColliders_, &c);
    std::vector<PhysicsContactEvent> ended;
    space.world->DestroyCollider(c.id_, &ended);
    RemoveSlot(colliders_, c);
    c.space_ = nullptr;
    c.id_ = {};
    c.body_ = nullptr;
    // Delivered last, when the collider is already out of the lists and its links are cleared, so
    // code reached from here sees it as gone.
    detail::ContactDelivery::DeliverEnded(space, ended);
}

void PhysicsSystem::Join(Rigidbody& b) {
    if (b.space_ != nullptr)
        return;
    detail::PhysicsSpace& space = SpaceFor(*b.gameObject());
    PhysicsBodyDesc desc;
    desc.mass = b.mass_;
    desc.drag = b.drag_;
    desc.angularDrag = b.angularDrag_;
    desc.useGravity = b.useGravity_;
    desc.isKinematic = b.isKinematic_;
    desc.constraints = b.constraints_;
    const Transform* t = b.transform();
    b.id_ = space.world->CreateBody(desc, t->position(), t->rotation(), &b);
    b.space_ = &space;
    b.version_ = t->version();
    b.slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);
    // Colliders below that already take part now move with this body.
    for (Collider* c : b.gameObject()->GetComponentsInChildren<Collider>(false))
        if (c->space_ == &space && c->body_ != &b && FindBody(*c, space, nullptr) == &b)
            Attach(*c, &b);
}

void PhysicsSystem::Leave(Rigidbody& b) {
    if (b.space_ == nullptr)
        return;
    detail::PhysicsSpace& space = *b.space_;
    // Gathered before anything changes, because the links to this body are the way to recognise
    // its colliders.
    std::vector<Collider*> attached;
    for (Collider* c : b.gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->body_ == &b)
            attached.push_back(c);
    space.world->DestroyBody(b.id_);
    b.ownColliders_.clear();
    for (Collider* c : attached) {
        // DestroyBody has already detached the collider in the world. Clearing the link keeps
        // Attach from touching the leaving body, and a collider with no other body above it simply
        // stays static.
        c->body_ = nullptr;
        if (Rigidbody* next = FindBody(*c, space, &b))
            Attach(*c, next);
    }
    RemoveSlot(bodies_, b);
    b.space_ = nullptr;
    b.id_ = {};
    b.hasMovePosition_ = b.hasMoveRotation_ = b.writeBack_ = false;
}

void PhysicsSystem::Reattach(Collider& c) {
    if (c.space_ == nullptr)
        return;
    Rigidbody* body = FindBody(c, *c.space_, nullptr);
    if (body != c.body_)
        Attach(c, body);
}

void PhysicsSystem::ApplyMoves(Rigidbody& b) {
    if (!b.hasMovePosition_ && !b.hasMoveRotation_)
        return;
    PhysicsWorld& w = *b.space_->world;
    // A missing half is filled from the body's current pose, so asking for a position alone keeps
    // the rotation.
    w.MoveBody(b.id_, b.hasMovePosition_ ? b.movePosition_ : w.bodyPosition(b.id_),
               b.hasMoveRotation_ ? b.moveRotation_ : w.bodyRotation(b.id_));
    b.hasMovePosition_ = b.hasMoveRotation_ = false;
    // Lets WriteBack store the pose of a kinematic body, which it otherwise skips.
    b.writeBack_ = true;
}

void PhysicsSystem::SyncBody(Rigidbody& b) {
    const Transform* t = b.transform();
    // The transform's pose goes in before pending moves, so a move that sets just one half is
    // completed from the new pose.
    if (t->version() != b.version_) {
        b.space_->world->SetBodyPose(b.id_, t->position(), t->rotation());
        b.version_ = t->version();
    }
    ApplyMoves(b);
}

void PhysicsSystem::SyncCollider(Collider& c) {
    c.CheckGeometry();
    PhysicsWorld& w = *c.space_->world;
    // Contacts of colliders nobody listens to are not even tracked.
    const bool reports = c.MayHaveListeners(c.space_->deliveryRound + 1);
    if (reports != c.reports_) {
        w.SetColliderReports(c.id_, reports);
        c.reports_ = reports;
    }
    const GameObject* go = c.gameObject();
    if (go->layer() != c.layer_) {
        w.SetColliderLayer(c.id_, go->layer());
        c.layer_ = go->layer();
    }
    const Transform* t = c.transform();
    if (t->version() == c.version_)
        return;
    c.version_ = t->version();
    // A collider below its body may have been moved under another one.
    if (c.body_ == nullptr || c.body_->gameObject() != go)
        Reattach(c);
    c.PushPose(w);
}

void PhysicsSystem::SyncTransforms() {
    const Runtime::TimeState& time = Runtime::Current().time();
    // Stamped before the work, so a SyncIfStale call made while colliders leave below returns at
    // once and does not start a second sync.
    syncedFrame_ = time.frameCount;
    syncedFixedTime_ = time.fixedTime;
    // Objects moved to another scene move to that scene's world.
    std::vector<Collider*> movedColliders;
    std::vector<Rigidbody*> movedBodies;
    // Collected first because Join and Leave reorder the lists being walked.
    for (Collider* c : colliders_)
        if (c->space_->scene != c->gameObject()->scene())
            movedColliders.push_back(c);
    for (Rigidbody* b : bodies_)
        if (b->space_->scene != b->gameObject()->scene())
            movedBodies.push_back(b);
    // Colliders leave first and return last: by then the bodies are in their new space, where
    // FindBody can find them.
    for (Collider* c : movedColliders)
        Leave(*c);
    for (Rigidbody* b : movedBodies) {
        Leave(*b);
        Join(*b);
    }
    for (Collider* c : movedColliders)
        Join(*c);

    // Bodies go before colliders, because a collider's place on its body is worked out from the
    // body's pose in the world.
    for (Rigidbody* b : bodies_)
        SyncBody(*b);
    for (Collider* c : colliders_)
        SyncCollider(*c);
}

void PhysicsSystem::SyncIfStale() {
    const Runtime::TimeState& time = Runtime::Current().time();
    // Both values are needed: one frame can hold several fixed steps, and frames can pass without
    // any.
    if (time.frameCount == syncedFrame_ && time.fixedTime == syncedFixedTime_)
        return;
    if (stepping_) {
        SyncTransforms();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    SyncTransforms();
    syncSecondsOutsideStep_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PhysicsSystem::WriteBack(detail::PhysicsSpace& space) {
    struct Entry {
        int depth;
        BodyId id;
        Rigidbody* body;
    };
    // Kept between calls to reuse its memory; it must be cleared each time.
    thread_local std::vector<Entry> entries;
    entries.clear();
    const PhysicsWorld& w = *space.world;
    bool nested = false;
    for (BodyId id : w.movedBodies()) {
        auto* b = static_cast<Rigidbody*>(w.bodyUser(id));
        // A kinematic body follows its transform, so there is nothing to write unless a requested
        // move carried it.
        if (b->isKinematic_ && !b->writeBack_)
            continue;
        entries.push_back({Depth(b->gameObject()), id, b});
        nested = nested || entries.back().depth > 0;
    }
    // Parents first, so that a child's pose is not moved again by its parent's (the list comes
    // in creation order already).
    if (nested)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& x, const Entry& y) { return x.depth < y.depth; });
    for (const Entry& e : entries) {
        Transform* t = e.body->transform();
        t->SetPositionAndRotation(w.bodyPosition(e.id), w.bodyRotation(e.id));
        // Writing the pose changes the transform's version. Storing it here keeps the next sync
        // from taking the result of the step for a move by the user.
        e.body->version_ = t->version();
        e.body->writeBack_ = false;
        for (Collider* c : e.body->ownColliders_)
            c->version_ = t->version();
    }
}

// Transforms of all spaces are pushed once, ahead of the loop. The guard clears the flag even when
// a callback throws.
void PhysicsSystem::FixedStep(float dt) {
    // Queries made by contact callbacks are timed with the step.
    struct Stepping {
        bool& flag;
        explicit Stepping(bool& f) : flag(f) { flag = true; }
        ~Stepping() { flag = false; }
    } stepping(stepping_);
    SyncTransforms();
    // An index stays usable if a callback makes an object join a new space, which can reallocate
    // the vector.
    for (size_t i = 0; i < spaces_.size(); ++i) {
        detail::PhysicsSpace& space = *spaces_[i];
        space.world->Step(dt);
        WriteBack(space);
        detail::ContactDelivery::Deliver(space, space.world->contactEvents(),
                                         space.world->contactPoints());
    }
}

void PhysicsSystem::DropSpace(detail::PhysicsSpace& space) {
    // The world goes with the scene: its components just forget it.
    for (size_t i = colliders_.size(); i-- > 0;) {
        Collider* c = colliders_[i];
        if (c->space_ != &space)
            continue;
        RemoveSlot(colliders_, *c);
        c->space_ = nullptr;
        c->id_ = {};
        c->body_ = nullptr;
    }
    for (size_t i = bodies_.size(); i-- > 0;) {
        Rigidbody* b = bodies_[i];
        if (b->space_ != &space)
            continue;
        RemoveSlot(bodies_, *b);
        b->space_ = nullptr;
        b->id_ = {};
        b->ownColliders_.clear();
    }
    spaces_.erase(std::find_if(spaces_.begin(), spaces_.end(),
                               [&](const auto& s) { return s.get() == &space; }));
}

void PhysicsSystem::OnSceneUnloading(Scene& scene) {
    for (auto& s : spaces_)
        if (s->scene == &scene) {
            DropSpace(*s);
            // DropSpace has erased from the vector being iterated, so the loop must not continue.
            // A scene has one space, so nothing is left to find.
            return;
        }
}

void PhysicsSystem::CollectDebugLines(std::vector<PhysicsDebugLine>& out) {
    SyncIfStale();
    for (auto& s : spaces_)
        s->world->CollectDebugLines(out);
}

}  // namespace engine
