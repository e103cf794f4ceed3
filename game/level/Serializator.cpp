/*
 * Keeps the saved level index as one integer in the player store. Getter and setter must share the
 * same key, or a stored index would not be read back.
 */
#include "game/level/Serializator.h"

#include "engine/core/Registration.h"
#include "engine/storage/PlayerStore.h"

HS_DEFINE(Serializator, "Serializator") {
    c.Method("GetLastLevelIndex", &Serializator::GetLastLevelIndex)
        .Method("SetLastLevelIndex", &Serializator::SetLastLevelIndex);
}

int32_t Serializator::GetLastLevelIndex() {
    return engine::PlayerStore::GetInt("LevelSave");
}

void Serializator::SetLastLevelIndex(int32_t index) {
    engine::PlayerStore::SetInt("LevelSave", index);
}
