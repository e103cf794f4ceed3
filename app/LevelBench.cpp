#include "app/LevelBench.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "app/App.h"
#include "app/AutoplayBot.h"
#include "app/BuildList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerSource.h"
#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/level/Level.h"
#include "game/services/AdsTimer.h"

using Clock = std::chrono::steady_clock;
using engine::Log;

namespace {

// The frame time of a headless run, so that the bench plays the game a bot run plays.
constexpr float kFrameTime = App::kHeadlessFrameTime;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Picks the value nearest to position p * (n - 1) of the sorted values, without interpolating. For
// 100 values and p = 0.99 that is 98.01, so index 98, the second largest. Taken by value because
// the sort would otherwise disturb the caller's order.
double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// Linux gives ru_maxrss in KiB. It is the high-water mark of the whole process and does not fall
// again, so a level's figure includes the peaks of the levels before it.
int64_t PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, KiB; absent when it cannot be read.
std::optional<int64_t> StatusKiB(std::string_view field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(field.size()));
    return std::nullopt;
}

// Sets the kernel's resident peak (VmHWM) to the present resident size, so that the next
// reading tells the peak of what ran since; false where that is not allowed.
bool ResetResidentPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.close();
    return static_cast<bool>(out);
}

// The bot, with the time it spends planning (its navigation bakes included) counted apart
// from the game's.
class TimedBot : public engine::PointerSource {
public:
    explicit TimedBot(double* seconds) : seconds_(seconds) {}
    engine::PointerSample Sample() override {
        const Clock::time_point start = Clock::now();
        const engine::PointerSample sample = bot_.Sample();
        *seconds_ += std::chrono::duration<double>(Clock::now() - start).count();
        return sample;
    }

private:
    AutoplayBot bot_;
    double* seconds_;
};

// Seconds since the process was started, from the kernel's record of it; absent when that
// cannot be read (the start time counts in clock ticks since boot).
std::optional<double> SecondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: fields are counted after its closing parenthesis.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // Skips the parenthesis and the space after it, so that the first word read is field 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Field 3 (state) comes first; the start time is field 22.
    for (int i = 3; i < 22 && fields >> field;)
        ++i;
    // The loop has read fields 3 to 21, so the next number is field 22. If the text ran out early,
    // the stream has failed and the read below fails with it.
    unsigned long long startTicks = 0;
    timespec now{};
    if (!(fields >> startTicks) || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    // Ticks become seconds through the system's tick rate: a start at 12000 ticks with 100 a
    // second is 120 s after boot, and a clock at 120.35 s gives 0.35 s. CLOCK_BOOTTIME counts from
    // boot as well, time spent suspended included.
    const double since =
        static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
        static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    if (since < 0.0)
        return std::nullopt;
    return since;
}

// Adds up file sizes, not the disk blocks they take. A folder that cannot be read ends in a
// filesystem_error.
int64_t FolderBytes(const std::filesystem::path& folder) {
    int64_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += static_cast<int64_t>(entry.file_size());
    return bytes;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

LevelBench::LevelBench(std::filesystem::path assets, std::ostream& out, std::optional<int> levels,
                       std::optional<int64_t> frames)
    : assets_(std::move(assets)), out_(out), levels_(levels), frames_(frames) {}

// scratch_ is empty until Run sets it, so a bench that stopped at the build list deletes nothing.
// The error_code overload keeps a failed removal from throwing out of the destructor.
LevelBench::~LevelBench() {
    window_.reset();
    if (!scratch_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }
}

int LevelBench::Run() {
    const std::optional<int> scenes = BuildList::Install(assets_);
    if (!scenes)
        return 1;
    // Analytics and logs of the bench land in a folder of their own, dropped at the end.
    scratch_ = std::filesystem::temp_directory_path() /
               ("houseshatter-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(scratch_);
    // Set before FirstFrame and Play make their stores and runtimes.
    engine::DataFolder::Use(scratch_);

    // Has to come before the levels: its time runs from the start of the process, and it opens the
    // window that Measure looks for.
    std::optional<double> firstFrameMs = FirstFrame();
    // Index 0 is the boot scene and is not measured. With 6 scenes the levels are 1 to 5: a limit
    // of 3 measures 1 to 3, a limit of 9 all five.
    const int last = *scenes - 1;
    const int count = levels_ ? std::min(*levels_, last) : last;
    std::vector<Row> rows;
    for (int index = 1; index <= count; ++index)
        rows.push_back(Measure(index));
    Print(rows, firstFrameMs);
    return 0;
}

std::optional<double> LevelBench::FirstFrame() {
    // The first frame counts from the start of the process, as the player waits for it.
    const std::optional<double> untilNow = SecondsSinceProcessStart();
    const Clock::time_point start = Clock::now();
    engine::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    try {
        window_ = engine::Window::Open(settings);
    } catch (const engine::WindowError& e) {
        Log::Report(std::string("bench: drawing is not measured: ") + e.what());
        return std::nullopt;
    }
    engine::Application::SetHeadless(false);
    engine::ScopedPlayerStore store;
    engine::Runtime runtime;
    try {
        runtime.GetOrAdd<engine::RenderSystem>().UseWindow(*window_);
    } catch (const std::runtime_error& e) {
        Log::Report(std::string("bench: drawing is not measured: ") + e.what());
        window_.reset();
        return std::nullopt;
    }
    engine::SceneManager::LoadScene(0);
    window_->PumpEvents();
    runtime.Step(kFrameTime);
    const double ms = Millis(Clock::now() - start);
    return untilNow ? *untilNow * 1000.0 + ms : ms;
}

struct LevelBench::RunFigures {
    /// The game's own wall time of each played frame (bot left out), milliseconds.
    std::vector<double> gameMs;
    double playedSeconds = 0.0;
    double adSeconds = 0.0;
    /// Over the played frames: wall time, the bot's share of it and the physics step's.
    double wallMs = 0.0;
    double botMs = 0.0;
    double physicsMs = 0.0;
    double loadMs = 0.0;
    std::string outcome = "cut";
    int tries = 0;
};

LevelBench::RunFigures LevelBench::Play(int buildIndex, engine::Window* window, int64_t maxFrames) {
    // Each run starts from a new process's state: the interstitial timer lives for the app run.
    AdsTimer::ResetForNewRun();
    engine::Application::SetHeadless(window == nullptr);
    engine::Application::ClearQuit();
    engine::ScopedPlayerStore store;
    engine::Runtime runtime;
    double botSeconds = 0.0;
    runtime.GetOrAdd<engine::InputSystem>().Use<TimedBot>(&botSeconds);
    auto& render = runtime.GetOrAdd<engine::RenderSystem>();
    if (window != nullptr)
        render.UseWindow(*window);
    else
        render.SetDrawing(false);
    // The same random numbers as a bot run, so that the bench plays the game that run plays.
    engine::Random::Seed(engine::RandomGenerator::kDefaultSeed);

    RunFigures run;
    const Clock::time_point loadStart = Clock::now();
    engine::SceneManager::LoadScene(buildIndex);
    runtime.Step(kFrameTime);
    run.loadMs = Millis(Clock::now() - loadStart);

    run.gameMs.reserve(static_cast<size_t>(std::min<int64_t>(maxFrames, kHeadlessFrames)));
    engine::Ref<Quillfence::GameMeta::Level> seen;
    bool won = false;
    bool lost = false;
    // The step's own time, and the transform pushes that queries made before it did for it.
    auto physicsSeconds = [&runtime] {
        const auto* physics = runtime.Find<engine::PhysicsSystem>();
        return runtime.fixedStepSeconds() +
               (physics != nullptr ? physics->syncSecondsOutsideStep() : 0.0);
    };
    for (int64_t frame = 0; frame < maxFrames; ++frame) {
        const double botBefore = botSeconds;
        const double physicsBefore = physicsSeconds();
        const Clock::time_point start = Clock::now();
        if (window != nullptr)
            window->PumpEvents();
        runtime.Step(kFrameTime);
        const double ms = Millis(Clock::now() - start);
        const double botMs = (botSeconds - botBefore) * 1000.0;
        if (engine::Time::deltaTime() > 0.0f) {
            run.playedSeconds += engine::Time::deltaTime();
            run.wallMs += ms;
            run.botMs += botMs;
            run.physicsMs += (physicsSeconds() - physicsBefore) * 1000.0;
            run.gameMs.push_back(ms - botMs);
        } else {
            // Frozen under an ad: neither played time nor the game's cost.
            run.adSeconds += engine::Time::unscaledDeltaTime();
        }
        // A won level is left by the bot's tap on continue; a lost one reloads itself.
        Quillfence::GameMeta::Level* level = Quillfence::GameMeta::Level::CurrentLevel.get();
        if (level != nullptr && level->gameObject()->scene()->buildIndex() == buildIndex) {
            if (level != seen.get()) {
                seen = level;
                ++run.tries;
            }
            won = won || level->HeroIsWin();
            lost = lost || level->HeroIsLose() || level->HeroIsNoised();
        }
        if (runtime.activeScene().buildIndex() != buildIndex ||
            engine::Application::quitRequested())
            break;
    }
    run.outcome = won ? "won" : lost ? "lost" : "cut";
    return run;
}

LevelBench::Row LevelBench::Measure(int buildIndex) {
    Row row;
    row.level = buildIndex;
    processPeakKiB_ = std::max(processPeakKiB_, PeakKiB());
    const std::optional<int64_t> before = StatusKiB("VmRSS:");
    const bool peakReset = before && ResetResidentPeak();

    const int64_t headlessFrames = frames_ ? std::min(*frames_, kHeadlessFrames) : kHeadlessFrames;
    const RunFigures headless = Play(buildIndex, nullptr, headlessFrames);
    row.loadMs = headless.loadMs;
    row.outcome = headless.outcome;
    row.tries = headless.tries;
    row.playedSeconds = headless.playedSeconds;
    row.adSeconds = headless.adSeconds;
    const double gameMs = headless.wallMs - headless.botMs;
    row.speed = gameMs > 0.0 ? row.playedSeconds * 1000.0 / gameMs : 0.0;
    row.botShare = headless.wallMs > 0.0 ? headless.botMs / headless.wallMs : 0.0;
    row.simP99Ms = Percentile(headless.gameMs, 0.99);
    const double played = static_cast<double>(std::max<size_t>(headless.gameMs.size(), 1));
    row.physicsMs = headless.physicsMs / played;
    row.otherMs = (gameMs - headless.physicsMs) / played;
    if (window_) {
        const RunFigures drawn = Play(buildIndex, window_.get(),
                                      frames_ ? std::min(*frames_, kDrawnFrames) : kDrawnFrames);
        double total = 0.0;
        for (double ms : drawn.gameMs)
            total += ms;
        row.drawnP99Ms = Percentile(drawn.gameMs, 0.99);
        row.drawnFps =
            total > 0.0 ? 1000.0 * static_cast<double>(drawn.gameMs.size()) / total : 0.0;
    }
    if (peakReset) {
        if (const std::optional<int64_t> peak = StatusKiB("VmHWM:")) {
            row.levelKiB = std::max<int64_t>(0, *peak - *before);
            processPeakKiB_ = std::max(processPeakKiB_, *peak);
        }
    }
    processPeakKiB_ = std::max(processPeakKiB_, PeakKiB());
    row.peakKiB = processPeakKiB_;
    return row;
}

void LevelBench::Print(const std::vector<Row>& rows, std::optional<double> firstFrameMs) const {
    out_ << "headless: game s is played time (ad s: frozen under an ad); x real, p99 ms and phys/"
            "other ms per frame\n"
            "  are the game's own time, the bot's planning left out (bot %: its share of the "
            "wall time)\n"
            "  phys: the physics step, with the transform pushes that queries made before it did "
            "for it\n"
            "drawn: the first "
         << kDrawnFrames
         << " frames of each level at 540x960, bot left out\n"
            "memory: level MiB is what the level's runs added to the resident set, peak MiB the "
            "process peak so far\n";
    out_ << "level  outcome  tries  game s   ad s  x real  bot %  p99 ms  phys ms  other ms  "
            "other/phys  drawn p99 ms  drawn fps  load ms  level MiB  peak MiB\n";
    for (const Row& r : rows) {
        char line[256];
        std::snprintf(
            line, sizeof line,
            "%5d  %-7s  %5d  %6.1f  %5.1f  %6.0f  %5.1f  %6.3f  %7.3f  %8.3f  %10.2f  %12s  %9s  "
            "%7.1f  %9s  %8.1f\n",
            r.level, r.outcome.c_str(), r.tries, r.playedSeconds, r.adSeconds, r.speed,
            r.botShare * 100.0, r.simP99Ms, r.physicsMs, r.otherMs,
            r.physicsMs > 0.0 ? r.otherMs / r.physicsMs : 0.0,
            r.drawnP99Ms ? Fixed(*r.drawnP99Ms, 2).c_str() : "-",
            r.drawnFps ? Fixed(*r.drawnFps, 0).c_str() : "-", r.loadMs,
            r.levelKiB ? Fixed(static_cast<double>(*r.levelKiB) / 1024.0, 1).c_str() : "-",
            static_cast<double>(r.peakKiB) / 1024.0);
        out_ << line;
    }
    out_ << "first frame: "
         << (firstFrameMs ? Fixed(*firstFrameMs, 0) + " ms" : std::string("- (no window)")) << '\n';
    out_ << "shipped assets: "
         << Fixed(static_cast<double>(FolderBytes(assets_)) / (1024.0 * 1024.0), 1) << " MiB\n";
    out_.flush();
}
