// Scene, prefab and data-asset files as the asset loader reads them. The contract: any input either
// loads or is refused with one AssetError; nothing crashes, nothing else is thrown, and a refused
// file leaves nothing behind in the scene or the asset database.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzFiles.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace {

std::unique_ptr<FuzzFiles> g_files;

[[noreturn]] void Broken(const std::string& what) {
    std::cerr << "fuzz_scene: " << what << '\n';
    std::abort();
}

void LoadAsScene(engine::AssetDatabase& db, const std::string& path) {
    engine::Scene scene("Fuzz", -1, path);
    try {
        db.BuildScene(path, scene);
    } catch (const engine::AssetError& e) {
        if (scene.rootCount() != 0)
            Broken("a refused scene kept " + std::to_string(scene.rootCount()) +
                   " objects: " + e.what());
        if (std::string_view(e.what()).empty())
            Broken("a refused scene gave an empty error");
    }
}

/// As an asset: a prefab template (then copied) or a data asset.
void LoadAsAsset(engine::AssetDatabase& db, const std::string& path) {
    engine::Object* asset = nullptr;
    try {
        asset = db.LoadObject(path);
    } catch (const engine::AssetError&) {
        if (db.isLoaded(path))
            Broken("a refused asset stayed loaded");
        return;
    }
    if (db.LoadObject(path) != asset)
        Broken("an asset loaded twice gave two objects");
    if (auto* prefab = dynamic_cast<engine::GameObject*>(asset)) {
        // Copying goes through every designer field's writer and reader; nothing wakes.
        engine::Runtime::LifecycleHold hold(engine::Runtime::Current());
        engine::Object::Instantiate(prefab);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_files = std::make_unique<FuzzFiles>(HS_REPO_DIR "/assets");
    std::atexit([] { g_files.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto paths = g_files->Write(std::string_view(reinterpret_cast<const char*>(data), size));
    engine::LogCapture quiet;
    engine::Runtime runtime;
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
    db.SetRoot(g_files->root());
    LoadAsScene(db, paths.front());
    LoadAsAsset(db, paths.front());
    return 0;
}
