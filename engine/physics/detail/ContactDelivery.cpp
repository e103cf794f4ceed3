#include "engine/physics/detail/ContactDelivery.h"

#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsSpace.h"

namespace engine::detail {
namespace {

using Kind = PhysicsContactEvent::Kind;

const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::CollisionEnter:
            return "OnCollisionEnter";
        case Kind::CollisionStay:
            return "OnCollisionStay";
        case Kind::CollisionExit:
            return "OnCollisionExit";
        case Kind::TriggerEnter:
            return "OnTriggerEnter";
        case Kind::TriggerStay:
            return "OnTriggerStay";
        case Kind::TriggerExit:
            return "OnTriggerExit";
    }
    return "contact callback";
}

// Active, and not on its way out: while an object is being deactivated its own and its
// children's flags still read active, but some activeSelf up the chain is already off.
bool Hears(const Collider& self) {
    const GameObject* g = self.gameObject();
    if (!g->activeInHierarchy())
        return false;
    for (; g != nullptr; g = g->parent())
        if (!g->activeSelf())
            return false;
    return true;
}

template <class Call>
void CallSide(Collider& self, const Collider& other, Kind kind, Call&& call) {
    if (!Hears(self))
        return;
    // Held for the loop: a callback may change the components and so the collider's list.
    const std::shared_ptr<const std::vector<Ref<Behaviour>>> listeners =
        ContactDelivery::ListenersOf(self);
    for (const Ref<Behaviour>& ref : *listeners) {
        Behaviour* b = ref.get();
        if (b == nullptr || b->isPendingDestroy() || !IsAlive(&self) || !IsAlive(&other))
            continue;
        Runtime::Guard(NameOf(kind), b, [&] { call(*b); });
    }
}

Collision MakeCollision(const Collider& self, Collider& other, const PhysicsContactEvent& e,
                        const PhysicsContact* points, bool selfIsA) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.relativeVelocity = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
    if (points == nullptr)
        return c;
    c.contacts.reserve(e.contactCount);
    for (uint32_t i = 0; i < e.contactCount; ++i) {
        const PhysicsContact& p = points[e.firstContact + i];
        ContactPoint cp;
        cp.point = p.point;
        cp.normal = selfIsA ? p.normal : -p.normal;
        cp.thisCollider = const_cast<Collider*>(&self);
        cp.otherCollider = &other;
        cp.separation = p.separation;
        c.contacts.push_back(cp);
    }
    return c;
}

}  // namespace

std::shared_ptr<const std::vector<Ref<Behaviour>>> ContactDelivery::ListenersOf(Collider& self) {
    return self.Listeners();
}

void ContactDelivery::DeliverOne(PhysicsSpace& space, const PhysicsContactEvent& e,
                                 const PhysicsContact* points, bool ended) {
    Collider* a = space.ColliderOf(e.a);
    Collider* b = space.ColliderOf(e.b);
    if (a == nullptr || b == nullptr)
        return;
    const bool exit = e.kind == Kind::CollisionExit || e.kind == Kind::TriggerExit;
    // A collider that left while callbacks ran starts and keeps no contacts.
    if (!ended && !exit && (a->physicsId() != e.a || b->physicsId() != e.b))
        return;
    // Checked once a step: a behaviour added by a callback hears contacts from the next step
    // on. Exits of leaving colliders (round 0) always look again.
    const uint64_t round = ended ? 0 : space.deliveryRound;
    if (!a->MayHaveListeners(round) && !b->MayHaveListeners(round))
        return;

    if (e.isTrigger()) {
        auto side = [&](Collider& self, Collider& other) {
            // The collider that left does not hear its own leaving.
            if (ended && !self.physicsId())
                return;
            CallSide(self, other, e.kind, [&](Behaviour& beh) {
                if (e.kind == Kind::TriggerEnter)
                    beh.OnTriggerEnter(other);
                else if (e.kind == Kind::TriggerStay)
                    beh.OnTriggerStay(other);
                else
                    beh.OnTriggerExit(other);
            });
        };
        side(*a, *b);
        if (IsAlive(a) && IsAlive(b))
            side(*b, *a);
        return;
    }
    auto side = [&](Collider& self, Collider& other, bool selfIsA) {
        if (!Hears(self) || (ended && !self.physicsId()))
            return;
        const Collision collision = MakeCollision(self, other, e, exit ? nullptr : points, selfIsA);
        CallSide(self, other, e.kind, [&](Behaviour& beh) {
            if (e.kind == Kind::CollisionEnter)
                beh.OnCollisionEnter(collision);
            else if (e.kind == Kind::CollisionStay)
                beh.OnCollisionStay(collision);
            else
                beh.OnCollisionExit(collision);
        });
    };
    side(*a, *b, true);
    if (IsAlive(a) && IsAlive(b))
        side(*b, *a, false);
}

void ContactDelivery::Deliver(PhysicsSpace& space, const std::vector<PhysicsContactEvent>& events,
                              const std::vector<PhysicsContact>& points) {
    // Callbacks never step the world, so the event list stays put while they run.
    space.delivering = &events;
    ++space.deliveryRound;
    for (size_t i = 0; i < events.size(); ++i) {
        space.deliveringIndex = i;
        const PhysicsContactEvent e = events[i];
        DeliverOne(space, e, points.empty() ? nullptr : points.data(), false);
    }
    space.delivering = nullptr;
}

void ContactDelivery::DeliverEnded(PhysicsSpace& space,
                                   const std::vector<PhysicsContactEvent>& ended) {
    for (const PhysicsContactEvent& e : ended) {
        // A pair whose enter is still waiting in the step being delivered never began for its
        // behaviours: it ends silently.
        bool unheard = false;
        if (space.delivering != nullptr) {
            const auto& events = *space.delivering;
            for (size_t i = space.deliveringIndex + 1; i < events.size() && !unheard; ++i)
                unheard = events[i].a == e.a && events[i].b == e.b &&
                          (events[i].kind == Kind::CollisionEnter ||
                           events[i].kind == Kind::TriggerEnter);
        }
        if (!unheard)
            DeliverOne(space, e, nullptr, true);
    }
}

}  // namespace engine::detail
