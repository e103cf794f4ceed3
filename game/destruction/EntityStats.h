#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/destruction/AttackInfo.h"

namespace engine {
class Collider;
}

// The health record of an entity. Damage dealers call TakeDamage; the entity on the same object
// learns of hits and death through the callback lists.
class EntityStats : public engine::Behaviour {
    HS_OBJECT(EntityStats, engine::Behaviour)

    // After every accepted hit, with the health already lowered.
    engine::Event<EntityStats*> OnDamageTaken;
    engine::Event<EntityStats*> OnDied;
    engine::Event<EntityStats*> OnHealed;
    engine::Event<EntityStats*> OnHealthReseted;

    // Zero (no attacker, damage 0) until the first accepted hit.
    AttackInfo LastAttack() const { return _lastAttack; }
    float MaxHealth() const { return _maxHealth; }
    float CurrentHealth() const { return _currentHealth; }
    bool IsDead() const { return _currentHealth <= 0.0f; }

    // The stats on the object of `other` when that object is on one of `layers` (a mask).
    static EntityStats* OnLayers(const engine::Collider& other, int layers);

    void Awake() override;

    // Ignored by a dead entity. Health is not clamped: negative damage raises it.
    virtual void TakeDamage(AttackInfo info);
    // Only a living entity heals; the result is clamped to 0.._maxHealth.
    virtual void Heal(float amount);
    // Full health again, also for a dead entity.
    void ResetHealth();

protected:
    virtual void Die();
    // A hit without attacker that removes exactly the current health.
    void InstaDeath();

private:
    float _maxHealth = 1.0f;
    AttackInfo _lastAttack;
    float _currentHealth = 0.0f;
};
