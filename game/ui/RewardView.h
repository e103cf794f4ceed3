#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/ui/TextMesh.h"

namespace New_Logic::Tweens {
class AlphaEmersionFX;
}

// The floating reward label that a hit breakable spawns from the pool (tag "Reward").
class RewardView : public engine::Behaviour {
    HS_OBJECT(RewardView, engine::Behaviour)

    void Awake() override;
    // Shows `damage` and plays the label's fade-in.
    void UpdateView(int32_t damage);

private:
    engine::Ref<engine::TextMesh> _amountLbl;
    engine::Ref<New_Logic::Tweens::AlphaEmersionFX> _fx;
};
