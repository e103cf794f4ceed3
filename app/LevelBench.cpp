/*
 * Times the autoplay bot on the levels from build index 1 up and prints a table. Run installs the
 * build list, moves the data folder to a scratch directory and times the first frame; then Measure
 * plays a level once without drawing and, if there is a window, once more with it. Play gives each
 * run its own runtime and player store and the same random seed. FirstFrame opens the window that
 * the drawn runs share, and an empty window_ leaves their columns blank.
 */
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
#include <utility>

#include "app/App.h"
#include "app/AutoplayBot.h"
#include "app/BuildList.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/level/Level.h"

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
    // Waiting for the display's refresh would hide how long a frame really takes.
    settings.vsync = false;
    try {
        window_ = engine::Window::Open(settings);
    } catch (const engine::WindowError& e) {
        Log::Info(std::string("bench: drawing is not measured: ") + e.what());
        return std::nullopt;
    }
    engine::Application::SetHeadless(false);
    engine::ScopedPlayerStore store;
    engine::Runtime runtime;
    try {
        runtime.GetOrAdd<engine::RenderSystem>().UseWindow(*window_);
    } catch (const std::runtime_error& e) {
        Log::Info(std::string("bench: drawing is not measured: ") + e.what());
        // Dropped so that Measure, which tests window_, leaves out the drawn runs as well.
        window_.reset();
        return std::nullopt;
    }
    engine::SceneManager::LoadScene(0);
    window_->PumpEvents();
    runtime.Step(kFrameTime);
    const double ms = Millis(Clock::now() - start);
    // untilNow is in seconds: 0.25 s before this method and 400 ms in it make 650 ms. Without the
    // process's start time, the result covers this method alone.
    return untilNow ? *untilNow * 1000.0 + ms : ms;
}

// Plays one level until its scene is left, the game asks to quit or `maxFrames` have run, and
// returns the milliseconds of each frame. A null `window` means a run without drawing. `loadMs`
// and `outcome` are written unconditionally and must not be null.
std::vector<double> LevelBench::Play(int buildIndex, engine::Window* window, int64_t maxFrames,
                                     double* loadMs, std::string* outcome) {
    engine::Application::SetHeadless(window == nullptr);
    // A quit request left over from an earlier run would end this one after its first frame.
    engine::Application::ClearQuit();
    engine::ScopedPlayerStore store;
    engine::Runtime runtime;
    runtime.GetOrAdd<engine::InputSystem>().Use<AutoplayBot>();
    auto& render = runtime.GetOrAdd<engine::RenderSystem>();
    if (window != nullptr)
        render.UseWindow(*window);
    else
        render.SetDrawing(false);
    // The same random numbers as a bot run, so that the bench plays the game that run plays.
    engine::Random::Seed(engine::RandomGenerator::kDefaultSeed);

    const Clock::time_point loadStart = Clock::now();
    engine::SceneManager::LoadScene(buildIndex);
    // This first step counts as loading. It is missing from the returned frames, and so from the
    // simulated time.
    runtime.Step(kFrameTime);
    *loadMs = Millis(Clock::now() - loadStart);

    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(std::min<int64_t>(maxFrames, kHeadlessFrames)));
    *outcome = "cut";
    for (int64_t frame = 0; frame < maxFrames; ++frame) {
        const Clock::time_point start = Clock::now();
        if (window != nullptr)
            window->PumpEvents();
        runtime.Step(kFrameTime);
        frames.push_back(Millis(Clock::now() - start));
        // A won level is left by the bot's tap on continue; a lost one reloads itself.
        const Quillfence::GameMeta::Level* level = Quillfence::GameMeta::Level::CurrentLevel.get();
        // Once set, "won" stays. Play goes on until the level is left, so the frames between the
        // win and the leaving are timed too; a run that reaches the frame limit without a win
        // stays "cut".
        if (level != nullptr && level->HeroIsWin())
            *outcome = "won";
        // A reload keeps the build index, so a lost try and the next one belong to the same run.
        if (runtime.activeScene().buildIndex() != buildIndex ||
            engine::Application::quitRequested())
            break;
    }
    return frames;
}

// The outcome, load time and speed come from the headless run; the drawn run fills only its own
// two columns, and its load time and outcome are discarded.
LevelBench::Row LevelBench::Measure(int buildIndex) {
    Row row;
    row.level = buildIndex;
    // A frame limit can shorten the run but not stretch it beyond kHeadlessFrames.
    const int64_t headlessFrames = frames_ ? std::min(*frames_, kHeadlessFrames) : kHeadlessFrames;
    const std::vector<double> headless =
        Play(buildIndex, nullptr, headlessFrames, &row.loadMs, &row.outcome);
    // The load is a column of its own: the speed is that of play.
    double wallMs = 0.0;
    for (double ms : headless)
        wallMs += ms;
    row.simulatedSeconds = static_cast<double>(headless.size()) * kFrameTime;
    // Game time over real time: 3600 frames of 1/60 s are 60 s of play, and if they took 1500 ms
    // the speed is 40. Zero when nothing was timed, which avoids a division by zero.
    row.speed = wallMs > 0.0 ? row.simulatedSeconds * 1000.0 / wallMs : 0.0;
    row.simP99Ms = Percentile(headless, 0.99);
    if (window_) {
        double drawnLoadMs = 0.0;
        std::string drawnOutcome;
        const std::vector<double> drawn = Play(
            buildIndex, window_.get(), frames_ ? std::min(*frames_, kDrawnFrames) : kDrawnFrames,
            &drawnLoadMs, &drawnOutcome);
        double total = 0.0;
        for (double ms : drawn)
            total += ms;
        row.drawnP99Ms = Percentile(drawn, 0.99);
        // The mean rate over the whole run, not a mean of per-frame rates: 1800 frames in 15000 ms
        // give 120.
        row.drawnFps = total > 0.0 ? 1000.0 * static_cast<double>(drawn.size()) / total : 0.0;
    }
    row.peakKiB = PeakKiB();
    return row;
}

void LevelBench::Print(const std::vector<Row>& rows, std::optional<double> firstFrameMs) const {
    out_ << "level  outcome  game s  x real  sim p99 ms  drawn p99 ms  drawn fps  load ms  peak "
            "MiB\n";
    for (const Row& r : rows) {
        char line[160];
        // The column widths match the heading above by hand. The strings from Fixed are
        // temporaries that last until this call ends, so their c_str() pointers must not be kept
        // in variables before it.
        std::snprintf(line, sizeof line,
                      "%5d  %-7s  %6.1f  %6.0f  %10.3f  %12s  %9s  %7.1f  %8.1f\n", r.level,
                      r.outcome.c_str(), r.simulatedSeconds, r.speed, r.simP99Ms,
                      r.drawnP99Ms ? Fixed(*r.drawnP99Ms, 2).c_str() : "-",
                      r.drawnFps ? Fixed(*r.drawnFps, 0).c_str() : "-", r.loadMs,
                      static_cast<double>(r.peakKiB) / 1024.0);
        out_ << line;
    }
    out_ << "first frame: "
         << (firstFrameMs ? Fixed(*firstFrameMs, 0) + " ms" : std::string("- (no window)")) << '\n';
    out_ << "shipped assets: "
         << Fixed(static_cast<double>(FolderBytes(assets_)) / (1024.0 * 1024.0), 1) << " MiB\n";
    out_.flush();
}
