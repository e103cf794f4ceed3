/*
 * Keeps one entity's health and turns hits, heals and resets into callbacks. Awake fills the
 * health; before that it is 0, so hits and heals are ignored just as for a dead entity. A hit
 * records its attack, lowers the health, tells the damage listeners and then calls Die if the
 * health is still 0 or below.
 */
#include "game/destruction/EntityStats.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "game/destruction/EntityBehaviour.h"

HS_DEFINE(EntityStats, "EntityStats") {
    c.Field("_maxHealth", &EntityStats::_maxHealth)
        .Method("TakeDamage", &EntityStats::TakeDamage)
        .Method("Heal", &EntityStats::Heal)
        .Method("ResetHealth", &EntityStats::ResetHealth);
}

EntityStats* EntityStats::OnLayers(const engine::Collider& other, int layers) {
    engine::GameObject* target = other.gameObject();
    // Layer n is bit n of the mask: an object on layer 3 passes when the mask contains 8.
    if ((layers & (1 << target->layer())) == 0)
        return nullptr;
    return target->GetComponent<EntityStats>();
}

void EntityStats::Awake() {
    _currentHealth = _maxHealth;
}

void EntityStats::TakeDamage(AttackInfo info) {
    if (_currentHealth <= 0.0f) {
        return;
    }
    // Stored before the callbacks run, so a handler reads this hit through LastAttack.
    _lastAttack = std::move(info);
    _currentHealth -= _lastAttack.Damage;
    OnDamageTaken.Invoke(this);
    // Read again: a damage handler may have healed or reset this entity.
    if (_currentHealth <= 0.0f) {
        Die();
    }
}

void EntityStats::Heal(float amount) {
    if (_currentHealth <= 0.0f) {
        return;
    }
    _currentHealth = engine::Mathf::Clamp(_currentHealth + amount, 0.0f, _maxHealth);
    OnHealed.Invoke(this);
}

void EntityStats::ResetHealth() {
    _currentHealth = _maxHealth;
    OnHealthReseted.Invoke(this);
}

void EntityStats::Die() {
    OnDied.Invoke(this);
}

void EntityStats::InstaDeath() {
    TakeDamage(AttackInfo(nullptr, _currentHealth));
}
