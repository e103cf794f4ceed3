/*
 * Turns a trigger contact into damage on the entity that was touched. The contact passes two
 * filters in turn, the target layers and a line cast from _entitySocket to _weaponSocket, before
 * EntityStats receives an attack that names _entity as its source.
 */
#include "game/destruction/Damagable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/destruction/AttackInfo.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/destruction/EntityStats.h"

namespace dasdasdasdas {

HS_DEFINE(Damagable, "Damagable") {
    c.Field("_entity", &Damagable::_entity)
        .Field("_entitySocket", &Damagable::_entitySocket)
        .Field("_weaponSocket", &Damagable::_weaponSocket)
        .Field("_damageAmount", &Damagable::_damageAmount)
        .Field("_targetLayers", &Damagable::_targetLayers)
        .Field("_occlusionLayers", &Damagable::_occlusionLayers);
}

// Both sockets must be assigned, since they are dereferenced as soon as a contact yields stats.
void Damagable::OnTriggerEnter(engine::Collider& other) {
    EntityStats* stats = EntityStats::OnLayers(other, _targetLayers);
    if (stats == nullptr) {
        return;
    }
    // The wielder must see his own weapon: a swing through a wall hits nothing.
    if (engine::Physics::Linecast(_entitySocket->position(), _weaponSocket->position(),
                                  _occlusionLayers)) {
        return;
    }
    stats->TakeDamage(AttackInfo(_entity.get(), static_cast<float>(_damageAmount)));
}

}  // namespace dasdasdasdas
