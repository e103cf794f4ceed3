#include "app/App.h"

#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "app/BuildList.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerRecording.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"

using engine::Log;

App::App(AppOptions options, std::filesystem::path assets, std::ostream& out)
    : options_(std::move(options)), assets_(std::move(assets)), out_(out) {}

int App::Run() {
    try {
        engine::DataFolder::Use(engine::DataFolder::Resolve(options_.dataDir));
    } catch (const std::runtime_error& e) {
        Log::Error(e.what());
        return 1;
    }
    return options_.dumpStore ? DumpStore() : Play();
}

int App::DumpStore() {
    auto store = engine::IntStore::Open(engine::DataFolder::path() / engine::PlayerStore::kFileName,
                                        engine::IntStore::Access::ReadOnly);
    if (store->status() == engine::IntStore::Status::Unavailable)
        return 1;
    for (const auto& key : store->Keys())
        out_ << key << '=' << store->GetInt(key) << '\n';
    out_.flush();
    return 0;
}

bool App::UseHeadless() const {
    if (options_.headless)
        return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasDisplay =
        (display != nullptr && display[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
    if (!hasDisplay)
        Log::Info("no display: running headless");
    return !hasDisplay;
}

int App::Play() {
    const bool headless = UseHeadless();
    std::vector<std::string> scenes;
    try {
        scenes = BuildList::Load(assets_ / "build_list.json");
    } catch (const std::runtime_error& e) {
        Log::Error(e.what());
        return 1;
    }
    if (options_.scene >= static_cast<int>(scenes.size()))
        throw UsageError("--scene: " + std::to_string(options_.scene) +
                         " is not in the build list (build indices 0 to " +
                         std::to_string(scenes.size() - 1) + ")");

    engine::PointerRecording replay;
    if (!options_.replay.empty()) {
        try {
            replay = engine::PointerRecording::Load(options_.replay);
        } catch (const engine::PointerRecordingError& e) {
            throw UsageError(std::string("--replay: ") + e.what());
        }
    }

    engine::SceneManager::SetBuildList(std::move(scenes));
    engine::Application::SetHeadless(headless);
    engine::Application::ClearQuit();

    // The store closes after the runtime's teardown, which may still write to it; closing it
    // saves what a lock held back, or says what was lost.
    engine::ScopedPlayerStore store(
        engine::IntStore::Open(engine::DataFolder::path() / engine::PlayerStore::kFileName));
    engine::Runtime runtime;
    auto& input = runtime.GetOrAdd<engine::InputSystem>();
    if (!options_.replay.empty())
        input.Use<engine::ScriptedPointer>(replay);
    if (!options_.record.empty()) {
        try {
            input.RecordTo(options_.record);
        } catch (const std::runtime_error& e) {
            throw UsageError(std::string("--record: ") + e.what());
        }
    }

    int exitCode = 0;
    engine::SceneManager::LoadScene(options_.scene);
    for (int64_t frame = 0; !options_.frames || frame < *options_.frames; ++frame) {
        runtime.Step(kHeadlessFrameTime);
        if (frame == 0 && runtime.activeScene().buildIndex() != options_.scene) {
            Log::Error("cannot start: scene " + std::to_string(options_.scene) + " did not load");
            exitCode = 1;
            break;
        }
        if (engine::Application::quitRequested())
            break;
    }
    return exitCode;
}
