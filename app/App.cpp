#include "app/App.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "app/AutoplayBot.h"
#include "app/AutoplayBotReport.h"
#include "app/BuildList.h"
#include "app/CommandLine.h"
#include "app/LevelBench.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerRecording.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"

using engine::Log;

App::App(AppOptions options, std::filesystem::path assets, std::ostream& out)
    : options_(std::move(options)), assets_(std::move(assets)), out_(out) {}

int App::Run() {
    if (options_.bench)
        return LevelBench(assets_, out_, options_.levels, options_.frames).Run();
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
    // An explicit SDL video driver (offscreen, kmsdrm) needs no display server.
    bool canShow = false;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        canShow = canShow || (value != nullptr && value[0] != '\0');
    }
    if (!canShow)
        Log::Info("no display: running headless");
    return !canShow;
}

int App::Play() {
    // A second copy of the game on the same folder would write over the first one's progress.
    // Held until the store has closed.
    const engine::FolderLock lock(engine::DataFolder::path());
    if (lock.state() == engine::FolderLock::State::Busy) {
        Log::Error("the game is already running on the data folder " +
                   engine::DataFolder::path().string() + " (" + lock.error() + ")");
        return 1;
    }
    if (lock.state() == engine::FolderLock::State::Failed)
        Log::Warning(lock.error() + "; a second copy of the game on this folder goes unnoticed");
    const bool headless = UseHeadless();
    // Without a display nobody can touch the screen: the bot plays.
    const bool autoplay =
        options_.autoplay || (headless && !options_.headless && options_.replay.empty());
    const std::optional<int> scenes = BuildList::Install(assets_);
    if (!scenes)
        return 1;
    if (options_.scene >= *scenes)
        throw UsageError("--scene: " + std::to_string(options_.scene) +
                         " is not in the build list (build indices 0 to " +
                         std::to_string(*scenes - 1) + ")");

    engine::PointerRecording replay;
    if (!options_.replay.empty()) {
        try {
            replay = engine::PointerRecording::Load(options_.replay);
        } catch (const engine::PointerRecordingError& e) {
            throw UsageError(std::string("--replay: ") + e.what());
        }
    }

    engine::Application::SetHeadless(headless);
    engine::Application::ClearQuit();

    // The store closes after the runtime's teardown, which may still write to it; closing it
    // saves what a lock held back, or says what was lost.
    engine::ScopedPlayerStore store(
        engine::IntStore::Open(engine::DataFolder::path() / engine::PlayerStore::kFileName));
    std::unique_ptr<engine::Window> window;  // outlives the runtime that draws into it
    if (!headless) {
        try {
            window = engine::Window::Open();
        } catch (const engine::WindowError& e) {
            Log::Error(e.what());
            return 1;
        }
    }
    engine::Runtime runtime;
    auto& input = runtime.GetOrAdd<engine::InputSystem>();
    if (!options_.replay.empty())
        input.Use<engine::ScriptedPointer>(replay);
    else if (autoplay)
        input.Use<AutoplayBot>();
    // Bot runs and their replays say how each level went.
    std::unique_ptr<AutoplayBotReport> report;
    if (autoplay || !options_.replay.empty())
        report = std::make_unique<AutoplayBotReport>(out_);
    if (!options_.record.empty()) {
        try {
            input.RecordTo(options_.record);
        } catch (const std::runtime_error& e) {
            throw UsageError(std::string("--record: ") + e.what());
        }
    }
    std::unique_ptr<engine::WindowLoop> loop;
    // Headless nobody sees a frame: building them would be most of the run's cost.
    if (!window)
        runtime.GetOrAdd<engine::RenderSystem>().SetDrawing(false);
    if (window) {
        try {
            runtime.GetOrAdd<engine::RenderSystem>().UseWindow(*window);
        } catch (const std::runtime_error& e) {
            Log::Error(e.what());
            return 1;
        }
        runtime.GetOrAdd<engine::AudioSystem>().OpenDevice();
        runtime.GetOrAdd<engine::Haptics>().OpenDevice();
        loop = std::make_unique<engine::WindowLoop>(runtime, *window);
    }

    // Every run draws the same random numbers, so that a recording replays the game it came from.
    engine::Random::Seed(engine::RandomGenerator::kDefaultSeed);
    engine::SceneManager::LoadScene(options_.scene);
    bool startChecked = false;
    for (int64_t frame = 0; !options_.frames || frame < *options_.frames;) {
        bool more;
        if (loop) {
            more = loop->RunFrame();
            frame = loop->frames();
        } else {
            runtime.Step(kHeadlessFrameTime);
            ++frame;
            more = !engine::Application::quitRequested();
        }
        if (!startChecked && frame > 0) {
            startChecked = true;
            if (runtime.activeScene().buildIndex() != options_.scene) {
                Log::Error("cannot start: scene " + std::to_string(options_.scene) +
                           " did not load");
                return 1;
            }
        }
        if (report) {
            report->Observe();
            if (options_.levels && report->levelsLeft() >= *options_.levels)
                break;
        }
        if (!more)
            break;
    }
    if (report)
        report->Finish();
    if (!options_.screenshot.empty()) {
        std::string error;
        if (!runtime.GetOrAdd<engine::RenderSystem>().SaveScreenshot(options_.screenshot.string(),
                                                                     &error)) {
            Log::Error("--screenshot: " + error);
            return 1;
        }
    }
    return 0;
}
