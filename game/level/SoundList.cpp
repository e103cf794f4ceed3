/*
 * Registers the level's sound list by passing its builder to SoundClips::RegisterFields, which
 * adds the clip fields.
 */
#include "game/level/SoundList.h"

#include "engine/core/Registration.h"

HS_DEFINE(SoundList, "SoundList") {
    SoundClips::RegisterFields(c);
}
