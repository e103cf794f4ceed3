#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

namespace engine::detail {
namespace {

using Kind = PhysicsContactEvent::Kind;

PhysicsContactEvent Exit(uint64_t key, bool trigger) {
    PhysicsContactEvent e;
    e.kind = trigger ? Kind::TriggerExit : Kind::CollisionExit;
    e.a = static_cast<PhysicsId>(key >> 32);
    e.b = static_cast<PhysicsId>(key & 0xffffffffu);
    return e;
}

}  // namespace

void ContactTracker::Update(const std::vector<Touch>& touches,
                            std::vector<PhysicsContactEvent>& events) {
    events.clear();
    events.insert(events.end(), pendingExits_.begin(), pendingExits_.end());
    pendingExits_.clear();

    next_.clear();
    next_.reserve(touches.size());
    size_t old = 0;
    for (const Touch& t : touches) {
        const uint64_t key = t.key();
        // Pairs that ended sort before this one.
        while (old < pairs_.size() &&
               (pairs_[old].key < key ||
                (pairs_[old].key == key && pairs_[old].trigger < t.trigger))) {
            events.push_back(Exit(pairs_[old].key, pairs_[old].trigger));
            ++old;
        }
        const bool continued =
            old < pairs_.size() && pairs_[old].key == key && pairs_[old].trigger == t.trigger;
        if (continued)
            ++old;
        PhysicsContactEvent e;
        if (t.trigger)
            e.kind = continued ? Kind::TriggerStay : Kind::TriggerEnter;
        else
            e.kind = continued ? Kind::CollisionStay : Kind::CollisionEnter;
        e.a = t.a;
        e.b = t.b;
        e.firstContact = t.firstContact;
        e.contactCount = t.contactCount;
        e.relativeVelocity = t.relativeVelocity;
        events.push_back(e);
        next_.push_back({key, t.trigger});
    }
    for (; old < pairs_.size(); ++old)
        events.push_back(Exit(pairs_[old].key, pairs_[old].trigger));
    pairs_.swap(next_);
}

void ContactTracker::RemoveCollider(PhysicsId collider, std::vector<PhysicsContactEvent>* out) {
    auto gone = [collider](const Pair& p) {
        return static_cast<PhysicsId>(p.key >> 32) == collider ||
               static_cast<PhysicsId>(p.key & 0xffffffffu) == collider;
    };
    std::vector<PhysicsContactEvent>& exits = out != nullptr ? *out : pendingExits_;
    for (const Pair& p : pairs_)
        if (gone(p))
            exits.push_back(Exit(p.key, p.trigger));
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), gone), pairs_.end());
}

}  // namespace engine::detail
