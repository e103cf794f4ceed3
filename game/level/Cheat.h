#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/InputField.h"

// Debug jump to a level by its build index.
class Cheat : public engine::Behaviour {
    HS_OBJECT(Cheat, engine::Behaviour)

    // The debug field the build index is typed into.
    engine::Ref<engine::InputField> number;

    // Loads the level whose build index `number` holds (1..10, present in the build list);
    // anything else is refused with a warning and loads nothing.
    void LevelGo();
};
