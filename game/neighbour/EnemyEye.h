#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Transform.h"

namespace Quillfence::Enemies {

// The neighbour's sight: a trigger volume that notices the player the first time his collider
// enters it, unless he is hidden in an invisible zone or the level is already won.
class EnemyEye final : public engine::Behaviour {
    HS_OBJECT(EnemyEye, engine::Behaviour)

    engine::Ref<engine::AudioSource> audioSource;
    // Raised once, when the player is noticed. Level content connects it to the level's Noise.
    engine::CallbackList<> OnNoticed;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The player whose tag tells whether he is hidden.
    void SetTrigger(engine::Transform* trigger);

private:
    engine::Ref<engine::Transform> _trigger;
    // Reach and half-angle of the view lines drawn for designers, metres and degrees.
    float _maxDistance = 0.0f;
    float _viewWidth = 0.0f;
    engine::Ref<engine::Transform> _forward;
    bool _hasNoticed = false;
};

}  // namespace Quillfence::Enemies
