// Scene files as the game plays them: loaded through the scene manager, woken and run for a few
// frames headless. The contract: whatever the file holds, it is refused with a logged error or
// it plays; a component whose designer values are odd or missing may log errors, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzFiles.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"

namespace {

std::unique_ptr<FuzzFiles> g_files;

/// Frames each scene plays for, of 1/60 s, with the pointer dragged across the screen.
constexpr int kFrames = 12;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_files = std::make_unique<FuzzFiles>(HS_REPO_DIR "/assets");
    std::atexit([] { g_files.reset(); });
    engine::Application::SetHeadless(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto paths = g_files->Write(std::string_view(reinterpret_cast<const char*>(data), size));
    engine::LogCapture quiet;
    engine::AssetDatabase::SetDefaultRoot(g_files->root());
    engine::AssetDatabase::InstallSceneLoader();
    engine::SceneManager::SetBuildList({(g_files->root() / paths.front()).string()});
    {
        engine::Runtime runtime;
        runtime.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>().Drag(
            2, {540, 400}, {700, 1200}, kFrames - 4);
        engine::SceneManager::LoadScene(0);
        runtime.StepFrames(kFrames, 1.0f / 60.0f);
    }
    engine::Application::ClearQuit();
    return 0;
}
