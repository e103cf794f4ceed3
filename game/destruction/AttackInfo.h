#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

class EntityBehaviour;

// One hit: who dealt it (may be absent) and how much health it removes.
struct AttackInfo {
    HS_STRUCT(AttackInfo)

    AttackInfo() = default;
    AttackInfo(EntityBehaviour* attacker, float damage);

    engine::Ref<EntityBehaviour> Attacker;
    float Damage = 0.0f;
};
