#pragma once

#include "engine/core/Behaviour.h"
#include "game/level/SoundClips.h"

// The sound clips of one level scene; most behaviours take theirs from the current level's list.
class SoundList : public engine::Behaviour, public SoundClips {
    HS_OBJECT(SoundList, engine::Behaviour)
};
