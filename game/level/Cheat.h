#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

// Debug jump to a level by its build index.
class Cheat : public engine::Behaviour {
    HS_OBJECT(Cheat, engine::Behaviour)

    // The debug field holding the typed build index.
    engine::Ref<engine::Text> number;

    // Loads the level whose build index `number` holds (1..10, present in the build list);
    // anything else is refused with a warning and loads nothing.
    void LevelGo();
};
