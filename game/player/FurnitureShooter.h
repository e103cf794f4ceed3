#pragma once

#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Transform;
}
class ManagerAnimation;
class Weapon;

// The rifle player's automatic fire: keeps the rifle on while a solid breakable lies in the
// sphere of one of the zone points in front of it.
class FurnitureShooter : public engine::Behaviour {
    HS_OBJECT(FurnitureShooter, engine::Behaviour)

    void Start() override;
    void FixedUpdate() override;

private:
    // Radius of the sphere around each zone point, metres.
    float _radius = 1.0f;
    int _breakableMask = 0;
    std::vector<engine::Ref<engine::Transform>> _shootZone;
    engine::Ref<Weapon> _weapon;
    engine::Ref<ManagerAnimation> _animator;
};
