/*
 * Passes a weapon's contact on to the break animation, and the end of that animation back out to
 * listeners. Start gives the animation Destroy as its callback, OnTriggerEnter starts the break,
 * and Destroy later turns the outline off and invokes OnDestroy. On and Off gate this path through
 * isAvailable.
 */
#include "game/destruction/Breakable.h"

#include <stdexcept>

#include "engine/core/BindToOwner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "game/level/GameLayers.h"

namespace Quillfence::Environment {

HS_DEFINE(Breakable, "Breakable") {
    c.Field("_animation", &Breakable::_animation)
        .Method("ActivateOutline", &Breakable::ActivateOutline);
}

namespace {
// Broken furniture leaves the breakables' layer, so the player's search no longer finds it.
}  // namespace

void Breakable::Awake() {
    isAvailable = true;
}

void Breakable::Start() {
    // The animation is optional: without one no callback is registered, and OnTriggerEnter ignores
    // every contact.
    if (_animation) {
        _animation->SetFullDestroyAction(engine::BindToOwner(this, &Breakable::Destroy));
    }
    _collider = GetComponent<engine::Collider>();
    _outline = GetComponent<MyOutline>();
    // The callback above is registered before this throw, so Destroy can run without an outline
    // and tests for it.
    if (!_outline) {
        throw std::runtime_error(kNoOutline);
    }
}

void Breakable::OnTriggerEnter(engine::Collider& other) {
    if (!isAvailable) {
        return;
    }
    if (!other.CompareTag(GameTags::Weapon) || !_animation) {
        return;
    }
    gameObject()->SetLayer(GameLayers::Default);
    _animation->Break(other.transform()->position());
    if (_outline) {
        _outline->Refresh();
    }
}

void Breakable::On() {
    isAvailable = true;
    if (_collider) {
        _collider->SetTrigger(false);
    }
}

void Breakable::Off() {
    isAvailable = false;
    if (_collider) {
        _collider->SetTrigger(true);
    }
}

void Breakable::ActivateOutline(bool activate) {
    _outline->SetActiveOutline(activate);
}

void Breakable::Destroy() {
    if (_outline) {
        _outline->AllOff();
    }
    OnDestroy.Invoke(this);
}

}  // namespace Quillfence::Environment
