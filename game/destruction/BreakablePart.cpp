/*
 * Keeps a damage budget for one group of pieces and blows the group apart when it is spent. The
 * main object's OnDamageTaken drives HandleDamageTaken, which lowers the budget and calls Explode
 * once; Explode throws the pieces and starts HideParts, which waits, shrinks some of them and
 * switches the part's object off. _partsRenderers runs parallel to _partsToExplode, and both are
 * read with the same index.
 */
#include "game/destruction/BreakablePart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/tween/Tweens.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/EntityStats.h"
#include "game/level/GameLayers.h"

HS_DEFINE(BreakablePart, "BreakablePart") {
    c.Field("OnDestroyed", &BreakablePart::OnDestroyed)
        .Field("_mainObject", &BreakablePart::_mainObject)
        .Field("_damageToBreak", &BreakablePart::_damageToBreak)
        .Field("_partsToExplode", &BreakablePart::_partsToExplode)
        .Field("_explodeStrength", &BreakablePart::_explodeStrength)
        .Field("_materialAfterExplode", &BreakablePart::_materialAfterExplode)
        .Field("_hideDelay", &BreakablePart::_hideDelay)
        .Field("_hidePercentage", &BreakablePart::_hidePercentage)
        .Field("_hideSpeed", &BreakablePart::_hideSpeed);
}

namespace {
constexpr float kExplosionRadius = 5.0f;
constexpr float kUpwardsModifier = 1.0f;
// How far the blast centre lies from the part toward the attacker, metres.
constexpr float kTowardAttacker = 0.5f;
}  // namespace

void BreakablePart::Awake() {
    // Without a main object there is nothing to listen to: the part never reacts.
    if (_mainObject) {
        _mainObject->OnDamageTaken.AddListener(this, &BreakablePart::HandleDamageTaken);
    }
    _partsRenderers.clear();
    // A missing piece or renderer still adds a null entry, which keeps the indexes of the two
    // lists aligned for Explode.
    for (const engine::Ref<engine::Rigidbody>& piece : _partsToExplode) {
        engine::MeshRenderer* renderer =
            piece ? piece->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        _partsRenderers.emplace_back(renderer);
    }
}

// The damage arrives already cut to whole points, so a hit of 0.9 takes nothing off the budget.
void BreakablePart::HandleDamageTaken(int32_t damage) {
    // Stored before the budget is checked, because Explode reads the attacker from it.
    _lastAtttack = _mainObject->Stats()->LastAttack();
    _damageToBreak -= damage;
    // With a budget of 3, hits of 2 and 1 leave 1 and then 0, and the second hit explodes the
    // part. Later hits still lower the number but stop here on _destroyed.
    if (_damageToBreak > 0 || _destroyed) {
        return;
    }
    Explode();
    _destroyed = true;
    OnDestroyed.Invoke();
}

void BreakablePart::Explode() {
    const engine::Vector3 position = transform()->position();
    // A hit without an attacker (an instant death) blasts from the part's own centre.
    engine::Vector3 centre = position;
    if (const EntityBehaviour* attacker = _lastAtttack.Attacker.get()) {
        // Normalizing makes the offset independent of the attacker's distance: with the part at x
        // = 0 and the attacker at x = 4, the centre lies at x = 0.5.
        centre = position +
                 (attacker->transform()->position() - position).normalized() * kTowardAttacker;
    }
    const int defaultLayer = GameLayers::Default;
    bool anyPiece = false;
    for (size_t i = 0; i < _partsToExplode.size(); ++i) {
        engine::Rigidbody* body = _partsToExplode[i].get();
        if (body == nullptr) {
            continue;
        }
        anyPiece = true;
        if (engine::MeshRenderer* renderer = _partsRenderers[i].get()) {
            renderer->SetMaterial(_materialAfterExplode.get());
        }
        body->gameObject()->SetLayer(defaultLayer);
        // A kinematic body does not respond to forces, so this has to come before
        // AddExplosionForce.
        body->SetKinematic(false);
        body->AddExplosionForce(_explodeStrength, centre, kExplosionRadius, kUpwardsModifier);
        // Under the main object the piece outlives the part's deactivation.
        body->transform()->SetParent(_mainObject->transform(), true);
    }
    if (anyPiece) {
        StartRoutine(HideParts());
    }
}

engine::Routine BreakablePart::HideParts() {
    co_await engine::WaitForSeconds(_hideDelay);
    // The cast drops the fraction: 70 percent of 5 entries is 3.5, so the first 3 are hidden. A
    // null entry among them uses up its place.
    const auto count =
        static_cast<int32_t>(_hidePercentage * static_cast<float>(_partsToExplode.size()) / 100.0f);
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(_partsToExplode.size()); ++i) {
        engine::Rigidbody* body = _partsToExplode[static_cast<size_t>(i)].get();
        if (body == nullptr) {
            continue;
        }
        // The callback runs after this loop has moved on, so it captures its own copy of the
        // reference.
        const engine::Ref<engine::GameObject> piece(body->gameObject());
        engine::DOScale(*body->transform(), 0.0f, _hideSpeed).OnComplete([piece] {
            engine::Object::Destroy(piece.get());
        });
    }
    gameObject()->SetActive(false);
}
