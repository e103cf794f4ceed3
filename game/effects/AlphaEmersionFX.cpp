/*
 * Fires OnBeginPlay, then has the base class fade the graphic to full alpha over _emersionSpeed
 * seconds and report the end.
 */
#include "game/effects/AlphaEmersionFX.h"

#include "engine/core/Registration.h"

namespace New_Logic::Tweens {

HS_DEFINE(AlphaEmersionFX, "AlphaEmersionFX") {
    c.Field("_emersionSpeed", &AlphaEmersionFX::_emersionSpeed)
        .Field("_graphic", &AlphaEmersionFX::_graphic);
}

void AlphaEmersionFX::Play() {
    OnBeginPlay.Invoke();
    FadeGraphic(_graphic.get(), 1.0f, _emersionSpeed);
}

void AlphaEmersionFX::Restore() {}

}  // namespace New_Logic::Tweens
