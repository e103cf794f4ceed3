/*
 * A weapon's contact is passed to the break animation as the weapon's position, and then the model
 * is swapped; On and Off set both whether contacts count and whether the collider is solid.
 */
#include "game/destruction/Adapter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "game/destruction/IBreakable.h"
#include "game/destruction/Swaper.h"
#include "game/level/GameLayers.h"

HS_DEFINE(Adapter, "Adapter") {
    c.Field("_breakableAnimation", &Adapter::_breakableAnimation)
        .Field("_swaper", &Adapter::_swaper)
        .Field("_isEmpty", &Adapter::_isEmpty);
}

void Adapter::Start() {
    if (_isEmpty) {
        return;
    }
    if (_breakableAnimation) {
        const engine::Ref<engine::GameObject> own(gameObject());
        // The action holds its own reference to the object and uses nothing of the adapter when it
        // runs.
        _breakableAnimation->SetFullDestroyAction([own] { engine::Object::Destroy(own.get()); });
    }
    _collider = GetComponent<engine::Collider>();
}

void Adapter::OnTriggerEnter(engine::Collider& other) {
    if (_isEmpty || !other.CompareTag(GameTags::Weapon) || !isAvailable) {
        return;
    }
    // With nothing to forward to, a contact has nothing to break.
    if (!_breakableAnimation) {
        return;
    }
    _breakableAnimation->Break(other.transform()->position());
    if (_swaper) {
        _swaper->Swap();
    }
}

void Adapter::On() {
    Switch(true);
}

void Adapter::Off() {
    Switch(false);
}

void Adapter::Switch(bool on) {
    if (_isEmpty) {
        return;
    }
    isAvailable = on;
    if (_collider) {
        _collider->SetTrigger(!on);
    } else {
        // The collider is looked up in Start, so a call before that lands here too; availability
        // has changed all the same.
        _nullCollider = true;
    }
}
