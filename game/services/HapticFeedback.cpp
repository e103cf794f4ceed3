/*
 * Polls the current level each frame and compares its damage and caught state with the values of
 * the frame before, so a pulse marks a change, not a lasting state.
 */
#include "game/services/HapticFeedback.h"

#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/haptics/Haptics.h"
#include "game/level/Level.h"

using Quillfence::GameMeta::Level;

HS_DEFINE(HapticFeedback, "HapticFeedback") {
    c.Field("_hitStrength", &HapticFeedback::_hitStrength)
        .Field("_hitSeconds", &HapticFeedback::_hitSeconds)
        .Field("_caughtStrength", &HapticFeedback::_caughtStrength)
        .Field("_caughtSeconds", &HapticFeedback::_caughtSeconds);
}

void HapticFeedback::Start() {
    // Damage already on the level at this point must not cause a pulse.
    if (const Level* level = Level::CurrentLevel.get())
        _damage = level->LevelDamage;
}

void HapticFeedback::Update() {
    const Level* level = Level::CurrentLevel.get();
    if (level == nullptr)
        return;
    engine::Haptics& haptics = engine::Runtime::Current().GetOrAdd<engine::Haptics>();
    // Every scoring hit raises the level's damage score: one pulse for the frame's hits.
    if (level->LevelDamage > _damage)
        haptics.Play(_hitStrength, _hitSeconds);
    // Follows the score down too: after a drop from 50 to 0, a hit to 10 still pulses.
    _damage = level->LevelDamage;
    const bool caught = level->HeroIsLose() || level->HeroIsNoised();
    if (caught && !_caught)
        haptics.Play(_caughtStrength, _caughtSeconds);
    _caught = caught;
}
