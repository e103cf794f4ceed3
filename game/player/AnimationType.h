#pragma once

#include <cstdint>

// What a mover or a breaker asks a character's animation controller to show.
enum class AnimationType : int32_t {
    Stay = 0,
    Run = 1,
    Attack = 2,
    AttackRun = 3,
    // The recent requests disagree: keep what plays.
    Nothing = 4,
    Win = 5,
};
