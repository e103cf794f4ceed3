#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/AutoplayBotReport.h"
#include "app/BuildList.h"
#include "app/CommandLine.h"
#include "app/Journey.h"
#include "app/JourneyBook.h"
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
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/level/Initializator.h"

using engine::Log;

// Only a reference to `out` is kept, so the stream must outlive the App.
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
    // Unavailable is the one status that fails the dump. A store that opens without keys prints
    // nothing and still returns 0.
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
        Log::Report("no display: running headless");
    return !canShow;
}

namespace {

std::vector<std::pair<std::string, int32_t>> StoredProgress() {
    std::vector<std::pair<std::string, int32_t>> progress;
    for (const std::string& key : engine::PlayerStore::Keys())
        progress.emplace_back(key, engine::PlayerStore::GetInt(key));
    std::sort(progress.begin(), progress.end());
    return progress;
}

std::string Describe(const std::vector<std::pair<std::string, int32_t>>& progress) {
    std::string text;
    for (const auto& [key, value] : progress)
        text += (text.empty() ? "" : ", ") + key + "=" + std::to_string(value);
    return text.empty() ? "nothing" : text;
}

/// The frame times of a recording, frame by frame; past its last change the last one holds.
class RecordedClock {
public:
    explicit RecordedClock(const std::vector<engine::PointerKeyframe>& keyframes)
        : keyframes_(keyframes) {}
    float FrameTime(int64_t frame) {
        while (next_ < keyframes_.size() && keyframes_[next_].frame <= frame)
            current_ = keyframes_[next_++].frameTime;
        return current_;
    }

private:
    const std::vector<engine::PointerKeyframe>& keyframes_;
    size_t next_ = 0;
    float current_ = App::kHeadlessFrameTime;
};

}  // namespace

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
    const bool replaying = !options_.replay.empty();
    // Without a display nobody can touch the screen: the bot plays.
    const bool journeying = !options_.journey.empty();
    const bool autoplay =
        options_.autoplay || (headless && !options_.headless && !replaying && !journeying);
    const int firstScene = journeying ? JourneyBook::Find(options_.journey)->scene : options_.scene;
    const std::optional<int> scenes = BuildList::Install(assets_);
    if (!scenes)
        return 1;
    std::optional<int> levels = options_.levels;
    std::optional<int64_t> frames = options_.frames;
    if (autoplay && !options_.autoplay) {
        // Nobody watches: the houses are played once each, then the run ends; a house the bot
        // cannot leave ends it too, after the time it would have for all.
        if (!levels)
            levels = std::max(1, *scenes - 1);
        if (!frames)
            frames = kUnwatchedLevelFrames * *levels;
    }
    if (firstScene >= *scenes)
        throw UsageError("--scene: " + std::to_string(firstScene) +
                         " is not in the build list (build indices 0 to " +
                         std::to_string(*scenes - 1) + ")");

    engine::PointerRecording replay;
    if (replaying) {
        try {
            replay = engine::PointerRecording::Load(options_.replay);
        } catch (const engine::PointerRecordingError& e) {
            throw UsageError(std::string("--replay: ") + e.what());
        }
    }

    // A replay runs as its run did: with the ads' close button there for a person (or the
    // recording) to press, or closing by themselves as without a window.
    engine::Application::SetHeadless(replaying ? replay.start.headless : headless);
    engine::Application::ClearQuit();

    // The store closes after the runtime's teardown, which may still write to it; closing it
    // saves what a lock held back, or says what was lost.
    engine::ScopedPlayerStore store(
        engine::IntStore::Open(engine::DataFolder::path() / engine::PlayerStore::kFileName));
    if (replaying && StoredProgress() != replay.start.store) {
        // A new data folder starts from the recorded progress; a player's own is left alone.
        if (!StoredProgress().empty()) {
            Log::Error("--replay: the recording starts from the stored progress " +
                       Describe(replay.start.store) + ", this data folder holds " +
                       Describe(StoredProgress()) +
                       "; replay it with --data-dir on a new folder, which starts from the "
                       "recorded progress");
            return kCheckFailedExitCode;
        }
        for (const auto& [key, value] : replay.start.store)
            engine::PlayerStore::SetInt(key, value);
    }
    std::unique_ptr<engine::Window> window;  // outlives the runtime that draws into it
    if (!headless) {
        engine::WindowSettings settings;
        if (replaying) {
            // The recorded positions are pixels of the recorded screen.
            settings.width = static_cast<int>(
                static_cast<float>(replay.start.width) / replay.start.pixelScale + 0.5f);
            settings.height = static_cast<int>(
                static_cast<float>(replay.start.height) / replay.start.pixelScale + 0.5f);
            settings.resizable = false;
        }
        try {
            window = engine::Window::Open(settings);
        } catch (const engine::WindowError& e) {
            Log::Error(e.what());
            return 1;
        }
    }
    engine::Runtime runtime;
    auto& input = runtime.GetOrAdd<engine::InputSystem>();
    const Journey* journey = nullptr;
    if (replaying)
        input.Use<engine::ScriptedPointer>(replay);
    else if (!options_.journey.empty())
        journey = &input.Use<Journey>(options_.journey, JourneyBook::Steps(options_.journey));
    else if (autoplay)
        input.Use<AutoplayBot>(options_.newcomer);
    std::unique_ptr<engine::WindowLoop> loop;
    // Headless nobody sees a frame: building them would be most of the run's cost.
    if (!window) {
        auto& render = runtime.GetOrAdd<engine::RenderSystem>();
        if (replaying)
            render.UseHeadless(replay.start.width, replay.start.height);
        render.SetDrawing(false);
    }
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
    if (!options_.record.empty()) {
        engine::PointerRecordingStart start;
        start.width = engine::Screen::width();
        start.height = engine::Screen::height();
        start.pixelScale = engine::Screen::pixelScale();
        start.headless = engine::Application::isHeadless();
        start.store = StoredProgress();
        try {
            input.RecordTo(options_.record, start);
        } catch (const std::runtime_error& e) {
            throw UsageError(std::string("--record: ") + e.what());
        }
    }
    // Bot runs, recorded runs and their replays say how each level went, and the recording
    // keeps the state hashes the replay compares. Made after the runtime: it watches the
    // scenes that runtime unloads.
    std::unique_ptr<AutoplayBotReport> report;
    if (autoplay || replaying || journey != nullptr || !options_.record.empty())
        report = std::make_unique<AutoplayBotReport>(out_);

    // Every run draws the same random numbers, so that a recording replays the game it came from.
    engine::Random::Seed(engine::RandomGenerator::kDefaultSeed);
    // A house opened without the boot scene starts from the progress the boot would have
    // seeded, numbered as on the first pass: house N is the Nth level played. A recording
    // has noted the progress before it, and its replay seeds the same way.
    if (firstScene > 0)
        Initializator::SeedProgress(firstScene);
    engine::SceneManager::LoadScene(firstScene);
    RecordedClock clock(replay.keyframes);
    size_t nextCheck = 0;
    std::optional<int64_t> offCourseAt;
    int64_t lastCheck = -1;
    bool startChecked = false;
    bool closed = false;
    int64_t frame = 0;
    while (!frames || frame < *frames) {
        if (replaying && replay.frames && frame >= *replay.frames)
            break;
        bool more;
        if (replaying && window) {
            more = ReplayFrame(runtime, *window, clock.FrameTime(frame), frame);
            closed = window->quitRequested();
        } else if (loop) {
            more = loop->RunFrame();
            frame = loop->frames();
            closed = window->quitRequested();
        } else {
            runtime.Step(replaying ? clock.FrameTime(frame) : kHeadlessFrameTime);
            ++frame;
            more = !engine::Application::quitRequested();
        }
        if (!startChecked && frame > 0) {
            startChecked = true;
            if (runtime.activeScene().buildIndex() != firstScene) {
                Log::Error("cannot start: scene " + std::to_string(firstScene) + " did not load");
                return 1;
            }
        }
        if (report) {
            report->Observe();
            if (report->leftLevel() && frame - 1 != lastCheck) {
                lastCheck = frame - 1;
                input.RecordCheck(report->hash());
            }
            if (nextCheck < replay.checks.size() && replay.checks[nextCheck].frame == frame - 1) {
                if (!offCourseAt && report->hash() != replay.checks[nextCheck].value)
                    offCourseAt = frame - 1;
                ++nextCheck;
            }
            if (levels && report->levelsLeft() >= *levels)
                break;
        }
        if (!more || (journey != nullptr && journey->done()))
            break;
    }
    if (report) {
        report->Finish();
        if (frame > 0 && frame - 1 != lastCheck)
            input.RecordCheck(report->hash());
    }
    input.StopRecording();
    int exitCode = 0;
    if (replaying) {
        // Cut short by --frames or a closed window, the replay is checked as far as it went.
        const bool cut = closed || (frames && frame >= *frames);
        if (offCourseAt) {
            Log::Error("--replay: the game went off course by frame " +
                       std::to_string(*offCourseAt) +
                       ": its state differs from the recording's (made by another build, "
                       "with other content, or from another start)");
            exitCode = kCheckFailedExitCode;
        } else if (!cut && replay.frames && frame != *replay.frames) {
            Log::Error("--replay: the game went off course: it ended after " +
                       std::to_string(frame) + " frames, the recorded run after " +
                       std::to_string(*replay.frames));
            exitCode = kCheckFailedExitCode;
        }
    }
    // Unasked for, the houses played once are only a stopping point; a house the bot could not
    // leave in its time is not.
    const bool levelsExpected = options_.levels || (levels && !options_.frames);
    if (report && levelsExpected && report->levelsLeft() < *levels) {
        Log::Error("the run ended after " + std::to_string(report->levelsLeft()) + " of the " +
                   std::to_string(*levels) + " levels " +
                   (options_.levels ? "asked for (--levels " + std::to_string(*levels) + ")"
                                    : std::string("of the build list")));
        exitCode = kCheckFailedExitCode;
    }
    if (journey != nullptr && !journey->finished()) {
        // A failed step has said why; a run cut short by --frames says where it stood.
        if (journey->failure().empty())
            Log::Error(journey->name() + ": not finished when the run ended");
        exitCode = 1;
    }
    if (!options_.screenshot.empty()) {
        std::string error;
        if (!runtime.GetOrAdd<engine::RenderSystem>().SaveScreenshot(options_.screenshot.string(),
                                                                     &error)) {
            Log::Error("--screenshot: " + error);
            return 1;
        }
    }
    return exitCode;
}

bool App::ReplayFrame(engine::Runtime& runtime, engine::Window& window, float frameTime,
                      int64_t& frame) {
    window.PumpEvents();
    if (window.quitRequested() || engine::Application::quitRequested())
        return false;
    // Minimised, nothing steps, as when the run was recorded.
    if (window.suspended()) {
        window.WaitEvents(engine::WindowLoop::kSuspendedWaitMs);
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    runtime.Step(frameTime);
    ++frame;
    // At the recorded pace, so that a person watches the run as it was played.
    std::this_thread::sleep_until(start + std::chrono::duration<float>(frameTime));
    return !window.quitRequested() && !engine::Application::quitRequested();
}
