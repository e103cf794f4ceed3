#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

// The floating reward label that a hit breakable spawns from the pool (tag "Reward").
class RewardView : public engine::Behaviour {
    HS_OBJECT(RewardView, engine::Behaviour)

    // Shows `damage` and plays the label's fade-in.
    void UpdateView(int32_t damage);
};
