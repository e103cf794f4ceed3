#pragma once
// The headless game over the shipped content that the house tests play, and the characters
// they look for in it on either line.

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/level/Level.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerMoverInput.h"
#include "tests/kit/ShippedContent.h"

namespace housekit {

// The shipped houses, at build indexes 1 to 10.
constexpr int kLevels = 10;

class HouseWorld {
public:
    // Loads the level scene at build `index` and steps until its level controller runs.
    Quillfence::GameMeta::Level* Open(int index) {
        engine::SceneManager::LoadScene(index);
        rt.StepUntil([&] { return CurrentIs(index); }, 10);
        return Quillfence::GameMeta::Level::CurrentLevel.get();
    }
    bool CurrentIs(int index) const {
        return Quillfence::GameMeta::Level::CurrentLevel.get() != nullptr &&
               engine::SceneManager::GetActiveScene().buildIndex() == index;
    }

    engine::Runtime rt;
    kit::ShippedContent content;
    engine::ScopedPlayerStore store;
};

// The character being played: the level line's player, or the entity line's.
inline engine::GameObject* Player() {
    if (auto* input =
            engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerMoverInput>())
        return input->gameObject();
    auto* player = engine::Object::FindObjectOfType<PlayerBehaviour>();
    return player != nullptr ? player->gameObject() : nullptr;
}

}  // namespace housekit
