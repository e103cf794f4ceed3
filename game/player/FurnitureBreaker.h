#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"

namespace engine {
class AudioSource;
class Collider;
class Transform;
}  // namespace engine
class ManagerAnimation;
class Weapon;

namespace Quillfence::PlayerBehaviour {

// The bat player's automatic swing: every physics step finds the nearest breakable around the
// player and asks for the attack once it is within reach of the strike point; the bat is shown
// and its sound plays while an attack state plays.
class FurnitureBreaker : public engine::Behaviour {
    HS_OBJECT(FurnitureBreaker, engine::Behaviour)

    // The nearest breakable of the last physics step (the object holding the collider found);
    // null when nothing is in view.
    engine::GameObject* Target() const { return _target.get(); }
    bool TargetExist() const;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    // Nearest on the ground plane to the player; ties keep the earlier collider.
    engine::GameObject* GetNearestTarget(const std::vector<engine::Collider*>& found) const;
    // Entry points for the events of the attack clips.
    engine::Task PlaySoundBat();
    void StopSoundBat();

    engine::Ref<engine::GameObject> _target;
    // Radius of the search sphere around the player, metres.
    float _viewRadius = 4.0f;
    // Reach on the ground plane from the strike point, metres.
    float _attackRadius = 1.0f;
    int _breakableMask = 0;
    engine::Ref<engine::Transform> _pointAttack;
    engine::Ref<Weapon> _weapon;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<ManagerAnimation> _animator;
    // The colliders of the last search; only valid during the physics step that found them.
    std::vector<engine::Collider*> colliders;
    // A one-shot bat sound is inside its 360 ms window.
    bool isPlayingSound = false;
    // The player has died: no more one-shot bat sounds.
    bool _abort = false;
};

}  // namespace Quillfence::PlayerBehaviour
