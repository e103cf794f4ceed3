#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/destruction/AttackInfo.h"

class BreakableObject;

// A sub-assembly of a counted breakable with its own damage budget: once the hits on the main
// object have used it up, its pieces are blown away from the attacker, most of them shrink away
// after a delay, and the part announces its destruction.
class BreakablePart : public engine::Behaviour {
    HS_OBJECT(BreakablePart, engine::Behaviour)

    // Once, when the part explodes.
    engine::CallbackList<> OnDestroyed;

    bool IsDestroyed() const { return _destroyed; }
    int32_t DamageToBreak() const { return _damageToBreak; }
    const AttackInfo& LastAttack() const { return _lastAtttack; }

    void Awake() override;

private:
    void HandleDamageTaken(int32_t damage);
    void Explode();
    engine::Routine HideParts();

    engine::Ref<BreakableObject> _mainObject;
    // Remaining damage budget, in the main object's whole hit points.
    int32_t _damageToBreak = 1;
    std::vector<engine::Ref<engine::Rigidbody>> _partsToExplode;
    float _explodeStrength = 100.0f;
    engine::Ref<engine::Material> _materialAfterExplode;
    // Wait before pieces are hidden, seconds.
    float _hideDelay = 2.0f;
    // Share of the pieces that are hidden, percent.
    float _hidePercentage = 70.0f;
    // Length of each hidden piece's shrink, seconds.
    float _hideSpeed = 1.0f;
    std::vector<engine::Ref<engine::MeshRenderer>> _partsRenderers;
    AttackInfo _lastAtttack;
    bool _destroyed = false;
};
