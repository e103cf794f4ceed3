/*
 * Registers the asset's fields by name, those inherited from SoundClips first and then its own.
 */
#include "game/level/ResourceData.h"

#include "engine/core/Registration.h"
#include "game/level/GameEvent.h"

HS_DEFINE(ResourceData, "ResourceData") {
    SoundClips::RegisterFields(c);
    c.Field("freeRewardedGetBtn", &ResourceData::freeRewardedGetBtn)
        .Field("ResetDamageEvent", &ResourceData::ResetDamageEvent);
}
