#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"

namespace Quillfence::Enemies {

// The neighbour's sight: a trigger volume that notices the player once, unless he is hidden.
class EnemyEye final : public engine::Behaviour {
    HS_OBJECT(EnemyEye, engine::Behaviour)

    engine::Ref<engine::AudioSource> audioSource;
    // Raised once, when the player is noticed.
    engine::Event<> OnNoticed;

    // The player whose tag tells whether he is hidden.
    void SetTrigger(engine::Transform* trigger);

private:
    engine::Ref<engine::Transform> _trigger;
    float _maxDistance = 0.0f;
    float _viewWidth = 0.0f;
    engine::Ref<engine::Transform> _forward;
    bool _hasNoticed = false;
};

}  // namespace Quillfence::Enemies
