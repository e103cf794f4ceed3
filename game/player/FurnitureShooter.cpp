/*
 * Checks the zone points in order on each physics step. The first point with a solid breakable
 * requests the attack, switches the weapon on and ends the step, so later points are not searched.
 */
#include "game/player/FurnitureShooter.h"

#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/level/Level.h"
#include "game/player/ManagerAnimation.h"
#include "game/player/Weapon.h"

HS_DEFINE(FurnitureShooter, "FurnitureShooter") {
    c.Field("_radius", &FurnitureShooter::_radius)
        .Field("_breakableMask", &FurnitureShooter::_breakableMask)
        .Field("_shootZone", &FurnitureShooter::_shootZone)
        .Field("_weapon", &FurnitureShooter::_weapon);
}

void FurnitureShooter::Start() {
    _animator = GetComponent<ManagerAnimation>();
}

void FurnitureShooter::FixedUpdate() {
    const Quillfence::GameMeta::Level& level = *Quillfence::GameMeta::Level::CurrentLevel;
    for (const auto& point : _shootZone) {
        const std::vector<engine::Collider*> hits =
            engine::Physics::OverlapSphere(point->position(), _radius, _breakableMask);
        // The hero's noised and lose states count like an empty sphere: the weapon is asked to go
        // off, but the remaining points are still visited.
        if (hits.empty() || level.HeroIsNoised() || level.HeroIsLose()) {
            _weapon->SetActiveWait(false);
            continue;
        }
        for (const engine::Collider* hit : hits) {
            // A point whose hits are all triggers requests neither on nor off.
            if (!hit->isTrigger()) {
                _animator->SetAnimation(AnimationType::Attack);
                _weapon->SetActiveWait(true);
                return;
            }
        }
    }
}
