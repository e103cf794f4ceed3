// The shipped build list and assets, installed for a headless world in the test process.
#pragma once

#include "app/BuildList.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/SceneManager.h"
#include "tests/kit/ShippedAssets.h"

namespace kit {

/// While it lives, scenes load by build index from the shipped build list and assets. Hold it
/// after the runtime that plays them (made after it, gone before it).
class ShippedContent {
public:
    ShippedContent() {
        engine::SceneManager::SetBuildList(BuildList::Load(ShippedAssets() / "build_list.json"));
        engine::AssetDatabase::SetDefaultRoot(ShippedAssets());
        engine::AssetDatabase::InstallSceneLoader();
    }
    ~ShippedContent() { engine::SceneManager::SetSceneLoader({}); }
    ShippedContent(const ShippedContent&) = delete;
    ShippedContent& operator=(const ShippedContent&) = delete;
};

}  // namespace kit
