/*
 * Fires OnBeginPlay and then leaves the fade to alpha 0 to the base class, which reports the end;
 * with _playOnAwake set, Awake starts it.
 */
#include "game/effects/AlphaDisolutionFX.h"

#include "engine/core/Registration.h"

namespace New_Logic::Tweens {

HS_DEFINE(AlphaDisolutionFX, "AlphaDisolutionFX") {
    c.Field("_disolutionSpeed", &AlphaDisolutionFX::_disolutionSpeed)
        .Field("_graphic", &AlphaDisolutionFX::_graphic);
}

void AlphaDisolutionFX::Awake() {
    if (_playOnAwake)
        Play();
}

void AlphaDisolutionFX::Play() {
    OnBeginPlay.Invoke();
    FadeGraphic(_graphic.get(), 0.0f, _disolutionSpeed);
}

void AlphaDisolutionFX::Restore() {}

}  // namespace New_Logic::Tweens
