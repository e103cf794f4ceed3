/*
 * Boots in two steps: Awake creates the serializator and seeds the progress keys, then Start asks
 * it which scene to load.
 */
#include "game/level/Initializator.h"

#include "engine/core/Registration.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/PlayerStore.h"

bool Initializator::noKalash = false;

HS_DEFINE(Initializator, "Initializator") {}

namespace {
void SeedKey(const char* key, int32_t value) {
    // A key reading 0 counts as unseeded, so progress already stored survives later boots.
    if (engine::PlayerStore::GetInt(key) == 0) {
        engine::PlayerStore::SetInt(key, value);
    }
}
}  // namespace

void Initializator::SeedProgress(int32_t levelCount) {
    SeedKey("levelTry", 1);
    SeedKey("LevelCount", levelCount);
    SeedKey("LevelLoop", 1);
    noKalash = true;
}

void Initializator::Awake() {
    _serializator = std::make_unique<Serializator>();
    SeedProgress(1);
}

void Initializator::Start() {
    const int32_t saved = _serializator->GetLastLevelIndex();
    // A stored index outside the level scenes (a damaged or foreign store) starts the first one.
    const int32_t levels = engine::SceneManager::sceneCountInBuildSettings() - 1;
    // With 11 scenes listed, levels is 10: a saved 10 is opened, while 0 or 11 opens 1.
    engine::SceneManager::LoadScene(saved >= 1 && saved <= levels ? saved : 1);
}
