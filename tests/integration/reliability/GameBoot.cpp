/*
 * Boots the engine inside the test process by swapping its global content root and build list,
 * then stepping a Runtime by hand. The old values are saved before the constructor body overwrites
 * them, and the destructor restores them after the runtime is gone. Run can be called repeatedly
 * on the same runtime.
 */
#include "GameBoot.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"

namespace fs = std::filesystem;

fs::path GameBoot::Content() {
    return fs::path(HS_SOURCE_DIR) / "assets";
}

std::vector<std::string> GameBoot::ShippedScenes() {
    const fs::path file = Content() / "build_list.json";
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    const nlohmann::json list = nlohmann::json::parse(in);
    std::vector<std::string> scenes;
    for (const auto& scene : list.at("scenes"))
        scenes.push_back((Content() / scene.get<std::string>()).lexically_normal().string());
    return scenes;
}

GameBoot::GameBoot(std::unique_ptr<engine::IntStore> store, std::vector<std::string> scenes)
    : previousRoot_(engine::AssetDatabase::defaultRoot()),
      previousScenes_(engine::SceneManager::buildList()),
      store_(std::move(store)) {
    engine::AssetDatabase::SetDefaultRoot(Content());
    engine::AssetDatabase::InstallSceneLoader();
    engine::SceneManager::SetBuildList(std::move(scenes));
    engine::Application::SetHeadless(true);
    engine::Application::ClearQuit();
    // Created last, so the runtime starts with the root, build list and headless flag already set.
    runtime_ = std::make_unique<engine::Runtime>();
    runtime_->GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>();
}

GameBoot::~GameBoot() {
    // Ends the runtime while its content root, build list and store are still in place.
    runtime_.reset();
    engine::SceneManager::SetBuildList(std::move(previousScenes_));
    engine::AssetDatabase::SetDefaultRoot(previousRoot_);
}

int GameBoot::Run(int index, int frames) {
    engine::SceneManager::LoadScene(index);
    runtime_->StepFrames(frames, 1.0f / 60.0f);
    // Differs from `index` when the game has moved to another scene during these frames.
    return runtime_->activeScene().buildIndex();
}
