/*
 * Registers the two fields of a hit by name and builds one from an attacker pointer and damage.
 */
#include "game/destruction/AttackInfo.h"

#include "engine/core/Registration.h"
#include "game/destruction/EntityBehaviour.h"

HS_DEFINE_STRUCT(AttackInfo) {
    c.Field("Attacker", &AttackInfo::Attacker).Field("Damage", &AttackInfo::Damage);
}

AttackInfo::AttackInfo(EntityBehaviour* attacker, float damage)
    : Attacker(attacker), Damage(damage) {}
