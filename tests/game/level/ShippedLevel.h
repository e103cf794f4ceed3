#pragma once
#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/SceneManager.h"

namespace hs_test {

// Loads scenes and assets from the shipped assets folder, with a build list of the boot scene
// and scenes/<name>.json at index 1.
inline void UseShippedLevel(const std::string& name) {
    const std::filesystem::path assets = std::filesystem::path(HS_SOURCE_DIR) / "assets";
    engine::AssetDatabase::SetDefaultRoot(assets);
    engine::AssetDatabase::InstallSceneLoader();
    engine::SceneManager::SetBuildList(
        {(assets / "scenes/Boot.json").string(), (assets / "scenes" / (name + ".json")).string()});
}

}  // namespace hs_test
