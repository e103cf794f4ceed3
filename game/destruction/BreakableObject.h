#pragma once

#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/CallbackList.h"
#include "engine/core/GameObject.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/level/AudioBreakType.h"

// A piece of furniture that counts for the level. Every hit swaps in the cut model, pays the
// reward into the level's scores, shows a reward label and plays the break sound; its death is
// reported through OnDestroyed (the recorder listens).
class BreakableObject : public EntityBehaviour {
    HS_OBJECT(BreakableObject, EntityBehaviour)

    // Copies of the reward label the pieces of a level bring to its pool at most: a label rises
    // for under a second, and more hits than this within one do not come.
    static constexpr int32_t kRewardLabels = 10;

    // Every accepted hit, with its damage truncated toward zero.
    engine::CallbackList<int32_t> OnDamageTaken;
    // At death, with this object.
    engine::CallbackList<BreakableObject*> OnDestroyed;

    // The recorder neither counts down nor listens to this object.
    bool IgnoreRecorder() const { return _ignoreRecorded; }

    void Start() override;

protected:
    void HandleDamageTaken(EntityStats* stats) override;
    void HandleDeath(EntityStats* stats) override;

private:
    engine::Ref<engine::GameObject> _standartModel;
    engine::Ref<engine::GameObject> _cuttedModel;
    bool _ignoreRecorded = false;
    int32_t _rewardPerHit = 1;
    AudioBreakType _audioType = AudioBreakType::Wood;
    // The floating label a hit shows; the piece brings it to the level's "Reward" pool.
    engine::Ref<engine::GameObject> _rewardLabel;
    engine::Ref<engine::AudioSource> _audioSource;
};
