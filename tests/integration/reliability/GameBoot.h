#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/storage/IntStore.h"
#include "engine/storage/ScopedPlayerStore.h"

/// The game as the app starts it headless, inside the test: the real content folder and build
/// list, the given store as the player's progress, frames of 1/60 s and a pointer that never
/// moves. Puts the previous content root, build list and store back when it ends.
class GameBoot {
public:
    /// The shipped content folder.
    static std::filesystem::path Content();
    /// The shipped build list as absolute scene paths, boot scene first.
    static std::vector<std::string> ShippedScenes();

    explicit GameBoot(std::unique_ptr<engine::IntStore> store,
                      std::vector<std::string> scenes = ShippedScenes());
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    /// Loads build index `index`, steps `frames` frames and returns the active scene's index.
    int Run(int index, int frames);
    engine::Runtime& runtime() { return *runtime_; }
    engine::IntStore& store() const { return store_.store(); }

private:
    std::filesystem::path previousRoot_;
    std::vector<std::string> previousScenes_;
    engine::ScopedPlayerStore store_;
    std::unique_ptr<engine::Runtime> runtime_;
};
