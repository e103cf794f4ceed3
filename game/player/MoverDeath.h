#pragma once

namespace engine {
class Behaviour;
struct Vector3;
}  // namespace engine

class ManagerAnimation;

// The death both player movers share, once: the mover's own collider becomes a trigger, the
// ragdoll falls away from the weapon, the level is lost.
struct MoverDeath {
    MoverDeath() = delete;

    static void Die(engine::Behaviour& mover, ManagerAnimation& animation,
                    const engine::Vector3& weaponPosition);
};
