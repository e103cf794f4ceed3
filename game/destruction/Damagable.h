#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

class EntityBehaviour;

namespace dasdasdasdas {

// A weapon's damage trigger: hits an entity on the target layers that enters it for a set
// amount, as long as the wielder can see his own weapon.
class Damagable : public engine::Behaviour {
    HS_OBJECT(Damagable, engine::Behaviour)

    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<EntityBehaviour> _entity;
    engine::Ref<engine::Transform> _entitySocket;
    engine::Ref<engine::Transform> _weaponSocket;
    int32_t _damageAmount = 0;
    int _targetLayers = 0;
    int _occlusionLayers = 0;
};

}  // namespace dasdasdasdas
