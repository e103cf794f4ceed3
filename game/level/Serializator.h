#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

// Accessor of the saved level: the build index the next boot opens ("LevelSave").
class Serializator : public engine::Behaviour {
    HS_OBJECT(Serializator, engine::Behaviour)

    // Stored "LevelSave"; 0 when nothing is saved yet.
    int32_t GetLastLevelIndex();
    void SetLastLevelIndex(int32_t index);
};
