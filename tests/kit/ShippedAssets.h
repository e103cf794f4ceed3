// The shipped assets folder, for headless worlds that play its scenes in the test process.
#pragma once

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/SceneManager.h"

namespace kit {

inline const std::filesystem::path& ShippedAssets() {
    static const std::filesystem::path assets = std::filesystem::path(HS_SOURCE_DIR) / "assets";
    return assets;
}

// Loads scenes and assets from the shipped assets folder, with a build list of the boot scene
// and scenes/<name>.json at index 1.
inline void UseShippedLevel(const std::string& name) {
    engine::AssetDatabase::SetDefaultRoot(ShippedAssets());
    engine::AssetDatabase::InstallSceneLoader();
    engine::SceneManager::SetBuildList({(ShippedAssets() / "scenes/Boot.json").string(),
                                        (ShippedAssets() / "scenes" / (name + ".json")).string()});
}

}  // namespace kit
