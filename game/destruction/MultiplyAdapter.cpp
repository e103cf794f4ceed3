/*
 * Passes weapon contacts on to a list of break animations and ties the object's life to them.
 * Start caches the collider and hooks the deletion of the object into each animation. On and Off
 * set the availability flag and the collider together: solid while on, a trigger that blocks
 * nothing while off.
 */
#include "game/destruction/MultiplyAdapter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "game/destruction/IBreakable.h"
#include "game/level/GameLayers.h"

HS_DEFINE(MultiplyAdapter, "MultiplyAdapter") {
    c.Field("_breakableAnimations", &MultiplyAdapter::_breakableAnimations);
}

void MultiplyAdapter::Start() {
    _collider = GetComponent<engine::Collider>();
    const engine::Ref<engine::GameObject> own(gameObject());
    for (const engine::Ref<IBreakable>& animation : _breakableAnimations) {
        if (animation) {
            // Captures the object, not the adapter, so the callback reads no adapter member when
            // it runs.
            animation->SetFullDestroyAction([own] { engine::Object::Destroy(own.get()); });
        }
    }
}

void MultiplyAdapter::OnTriggerEnter(engine::Collider& other) {
    if (!isAvailable || !other.CompareTag(GameTags::Weapon)) {
        return;
    }
    const engine::Vector3 from = other.transform()->position();
    // A break may end in a full destruction that deletes this adapter: work on a copy.
    const std::vector<engine::Ref<IBreakable>> animations = _breakableAnimations;
    for (const engine::Ref<IBreakable>& animation : animations) {
        if (animation) {
            animation->Break(from);
        }
    }
    // It stops blocking until the room switches it on again.
    if (_collider) {
        // isAvailable stays true, so later weapon contacts still reach the animations.
        _collider->SetTrigger(true);
    }
}

void MultiplyAdapter::On() {
    Switch(true);
}

void MultiplyAdapter::Off() {
    Switch(false);
}

void MultiplyAdapter::Switch(bool on) {
    isAvailable = on;
    if (_collider) {
        _collider->SetTrigger(!on);
    }
}
