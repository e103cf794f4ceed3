/*
 * Runs App inside the test process on a temporary folder and judges it by its exit code, its log,
 * its output, the recordings it writes and the progress it stores. Most tests fill an AppOptions
 * and hand it to the fixture's Run, while the static scene loader is replaced by a function that
 * notes the path or fails on purpose. Replays serve as input as well as subject: one run records,
 * and another plays the file and must end in the same state. A start that fails returns 1, a
 * failed check returns App::kCheckFailedExitCode, and an option value that is wrong in its context
 * leaves Run as a UsageError.
 */
#include "app/App.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/PointerRecording.h"
#include "engine/storage/IntStore.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

namespace {

/// A temp folder with an assets folder of three scenes and a data folder; scene loads are
/// recorded instead of reading files.
class AppTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the string must be writable and
        // holds the real folder name only after the call.
        std::string pattern = testing::TempDir() + "hs-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        assets = root / "assets";
        // The path is set but the folder is not created, because some tests check whether the app
        // creates it.
        data = root / "data";
        fs::create_directories(assets);
        // A scene's build index is its place in this list: 0 is boot, 1 is one and 2 is broken.
        Write(assets / "build_list.json",
              R"({"scenes": ["scenes/boot.json", "scenes/one.json", "scenes/broken.json"]})");
        // The loader captures this, so it must not outlive the fixture; TearDown clears it.
        engine::SceneManager::SetSceneLoader([this](const std::string& path, engine::Scene&) {
            loaded.push_back(path);
            if (path.find("broken") != std::string::npos)
                throw std::runtime_error(path + ": object 'Sofa': unknown component 'Couch'");
        });
    }
    void TearDown() override {
        engine::SceneManager::SetSceneLoader({});
        fs::remove_all(root);
    }

    static void Write(const fs::path& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the app reads it. The folder must already exist.
        std::ofstream(file) << text;
    }

    // The headless argument overrides the field in the options, and an empty data folder becomes
    // the fixture's. The output stream is shared, so a second run in the same test appends to the
    // first one's text.
    int Run(AppOptions options, bool headless = true) {
        options.headless = headless;
        if (options.dataDir.empty())
            options.dataDir = data;
        return App(options, assets, out).Run();
    }

    /// A replay that changes the pointer on every one of `frames` frames.
    fs::path Replay(int frames) {
        engine::PointerRecording rec;
        // The position moves in each frame, so no two neighbouring samples are equal. Frame 0 is
        // released at (0, 1920) and frame 1 is pressed at (10.5, 1919). A recording of n such
        // frames therefore has n keyframes, which lets tests count frames by counting keyframes.
        for (int f = 0; f < frames; ++f)
            rec.keyframes.push_back({f, {f % 3 != 0, {10.5f * f, 1920.0f - f}}});
        const fs::path file = root / "in.rec";
        rec.Save(file);
        return file;
    }

    fs::path root;
    fs::path assets;
    fs::path data;
    std::vector<std::string> loaded;
    std::ostringstream out;
};

TEST_F(AppTest, PlaysTheChosenSceneForTheGivenFrames) {
    AppOptions o;
    o.scene = 1;
    // Fewer than the 10 frames in the replay, so it is this limit that ends the run.
    o.frames = 6;
    o.replay = Replay(10);
    o.record = root / "out.rec";
    EXPECT_EQ(Run(o), 0);
    EXPECT_EQ(loaded, std::vector<std::string>{(assets / "scenes/one.json").string()});
    // The recording of the replayed stream has exactly the frames that ran.
    const auto in = engine::PointerRecording::Load(o.replay).keyframes;
    const auto rec = engine::PointerRecording::Load(o.record).keyframes;
    ASSERT_EQ(rec.size(), 6u);
    for (size_t i = 0; i < rec.size(); ++i) {
        EXPECT_EQ(rec[i].frame, in[i].frame);
        EXPECT_TRUE(rec[i].sample.SameAs(in[i].sample));
    }
    EXPECT_TRUE(fs::exists(data / "progress.db"));
}

// A house opened without the boot scene starts from what the boot seeds, its level count
// being its place on the first pass (the HUD's "LEVEL N"); a stored count is kept, and the boot
// scene seeds for itself.
TEST_F(AppTest, AHouseOpenedWithoutTheBootIsNumberedByItsPlace) {
    // Replaces the fixture's list, whose scene 2 would throw on loading.
    Write(assets / "build_list.json",
          R"({"scenes": ["scenes/boot.json", "scenes/one.json", "scenes/two.json"]})");
    struct Row {
        int scene;
        int32_t stored;  // "LevelCount" before the start, 0 for none
        int32_t count;
        int32_t tries;
    };
    // Scene 2 with nothing stored gets count 2, while a stored 5 wins over the place. Boot is
    // replaced by the noting loader, which seeds nothing, so its row stays at zeros.
    const Row rows[] = {{2, 0, 2, 1}, {1, 0, 1, 1}, {2, 5, 5, 1}, {0, 0, 0, 0}};
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        AppOptions o;
        o.scene = r.scene;
        o.frames = 1;
        // A new folder for each row, so that nothing seeded by one row counts as stored in the
        // next.
        o.dataDir = root / ("data" + std::to_string(i++));
        if (r.stored != 0)
            engine::IntStore::Open(o.dataDir / "progress.db")->SetInt("LevelCount", r.stored);
        ASSERT_EQ(Run(o), 0);
        const auto store = engine::IntStore::Open(o.dataDir / "progress.db");
        EXPECT_EQ(store->GetInt("LevelCount"), r.count);
        EXPECT_EQ(store->GetInt("levelTry"), r.tries);
        // Shares the tries column: a house start leaves both values at 1, and the boot row leaves
        // both at 0.
        EXPECT_EQ(store->GetInt("LevelLoop"), r.tries);
    }
}

/// Sets an environment variable while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        // Copied, because the pointer from getenv may no longer hold the old value once setenv has
        // run.
        if (old != nullptr)
            saved_ = old;
        // Kept apart from the saved text, so that a variable that was set but empty is restored as
        // empty and not removed.
        had_ = old != nullptr;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, saved_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::string saved_;
    bool had_;
};

TEST_F(AppTest, WindowedRunPlaysInAnOffscreenWindow) {
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    LogCapture log;
    AppOptions o;
    o.scene = 1;
    o.frames = 4;
    o.replay = Replay(10);
    o.record = root / "out.rec";
    {
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's EGL driver leaks a few blocks from a module it unloads at exit, where no
        // suppression can name it.
        __lsan::ScopedDisabler driverLeaks;
#endif
        EXPECT_EQ(Run(o, false), 0);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Without a usable display the app falls back to headless and would still exit with 0, so the
    // log has to show that the window was really used.
    EXPECT_FALSE(log.HasFragment(LogLevel::Info, "running headless"));
    EXPECT_EQ(loaded, std::vector<std::string>{(assets / "scenes/one.json").string()});
    EXPECT_EQ(engine::PointerRecording::Load(o.record).keyframes.size(), 4u);
}

TEST_F(AppTest, SceneFilesLoadThroughTheAssetLoader) {
    // Takes the place of the fixture's loader, so these scenes are read from the files written
    // below and the loaded list stays empty.
    engine::AssetDatabase::InstallSceneLoader();
    fs::create_directories(assets / "scenes");
    Write(assets / "scenes/one.json", R"({"objects": [{"name": "Environment"}]})");
    Write(assets / "scenes/broken.json",
          R"({"objects": [{"name": "Sofa", "components": [{"type": "NoSuchThing"}]}]})");
    AppOptions o;
    o.scene = 1;
    o.frames = 2;
    EXPECT_EQ(Run(o), 0);

    LogCapture log;
    o.scene = 2;
    EXPECT_EQ(Run(o), 1);
    // Both the file and the unknown component type must be named, so that a broken scene can be
    // found from the log.
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "broken.json"));
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "NoSuchThing"));
}

TEST_F(AppTest, QuitEndsTheRun) {
    engine::SceneManager::SetSceneLoader(
        [](const std::string&, engine::Scene&) { engine::Application::Quit(); });
    AppOptions o;
    o.frames = 100;
    o.replay = Replay(50);
    o.record = root / "out.rec";
    EXPECT_EQ(Run(o), 0);
    // Quit comes while the scene loads, yet one frame is still played and recorded out of the 100
    // allowed.
    EXPECT_EQ(engine::PointerRecording::Load(o.record).keyframes.size(), 1u);
}

TEST_F(AppTest, AReplayStepsTheRecordedFrameTimesAndStopsWhereItsRunEnded) {
    engine::PointerRecording rec;
    // A keyframe holds until the next one: frames 0 and 1 take 0.05 s, and frames 2 to 4 take
    // 0.003 s. The count of 5 is what carries the run past the last keyframe, as no frame limit is
    // given.
    rec.keyframes = {{0, {false, {1, 2}}, 0.05f}, {2, {true, {3, 4}}, 0.003f}};
    rec.frames = 5;
    rec.Save(root / "in.rec");
    AppOptions o;
    o.scene = 1;
    o.replay = root / "in.rec";
    o.record = root / "out.rec";
    EXPECT_EQ(Run(o), 0);
    const auto again = engine::PointerRecording::Load(o.record);
    EXPECT_EQ(again.frames, 5);
    ASSERT_EQ(again.keyframes.size(), 2u);
    // Compared exactly, so a frame time must survive saving and loading without losing a bit.
    EXPECT_EQ(again.keyframes[0].frameTime, 0.05f);
    EXPECT_EQ(again.keyframes[1].frame, 2);
    EXPECT_EQ(again.keyframes[1].frameTime, 0.003f);
    // The replay's own recording checks the state at its end, as the recorded run would.
    ASSERT_EQ(again.checks.size(), 1u);
    // Frames count from 0, so the end of a 5-frame run is checked at frame 4.
    EXPECT_EQ(again.checks[0].frame, 4);
}

TEST_F(AppTest, APersonsRecordedRunKeepsItsEndStateForTheReplayToCompare) {
    AppOptions o;
    o.scene = 1;
    o.frames = 3;
    o.record = root / "played.rec";
    ASSERT_EQ(Run(o), 0);
    const auto rec = engine::PointerRecording::Load(o.record);
    EXPECT_EQ(rec.frames, 3);
    ASSERT_EQ(rec.checks.size(), 1u);
    EXPECT_EQ(rec.checks[0].frame, 2);
    // On a new folder: the run seeded its own with the progress a start at a house begins from.
    AppOptions again;
    again.scene = 1;
    again.replay = o.record;
    again.dataDir = root / "replayed";
    // Exit code 0 here means that the replay reached the state stored in the recording's check.
    EXPECT_EQ(Run(again), 0);
}

TEST_F(AppTest, AReplayThatGoesOffCourseSaysSoAndExitsWithThree) {
    // A faithful recording first, from stored progress: the replay of a replay checks its own
    // end.
    engine::IntStore::Open(data / "progress.db")->SetInt("LevelSave", 1);
    {
        auto input = engine::PointerRecording::Load(Replay(10));
        // The recorded start must match the progress stored above, since a replay compares the two
        // before it plays.
        input.start.store = {{"LevelSave", 1}};
        input.Save(root / "in.rec");
        AppOptions o;
        o.scene = 1;
        o.frames = 6;
        o.replay = root / "in.rec";
        o.record = root / "good.rec";
        ASSERT_EQ(Run(o), 0);
    }
    const auto good = engine::PointerRecording::Load(root / "good.rec");
    ASSERT_EQ(good.checks.size(), 1u);
    using Progress = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(good.start.store, (Progress{{"LevelSave", 1}}));
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*change)(engine::PointerRecording& rec);
        /// The data folder's progress before the replay; absent: a new folder.
        std::optional<int> levelSave;
        /// The game quits as soon as its scene loads.
        bool quits;
        int exitCode;
        std::string error;
    };
    const auto same = [](engine::PointerRecording&) {};
    const Case cases[] = {
        {"a new folder", same, std::nullopt, false, 0, ""},
        {"the same progress", same, 1, false, 0, ""},
        {"other progress", same, 2, false, App::kCheckFailedExitCode,
         "--replay: the recording starts from the stored progress LevelSave=1, this data folder "
         "holds LevelSave=2"},
        {"another state", [](engine::PointerRecording& rec) { rec.checks[0].value ^= 1; }, 1, false,
         App::kCheckFailedExitCode, "--replay: the game went off course by frame 5"},
        {"an early end", same, 1, true, App::kCheckFailedExitCode,
         "--replay: the game went off course: it ended after 1 frames, the recorded run after 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a fresh copy, so an edit does not carry over to the next one.
        engine::PointerRecording rec = good;
        c.change(rec);
        rec.Save(root / "changed.rec");
        fs::remove_all(data);
        if (c.levelSave)
            engine::IntStore::Open(data / "progress.db")->SetInt("LevelSave", *c.levelSave);
        // The quitting loader stays in place for the rest of the loop, so a quitting case has to
        // come last.
        if (c.quits)
            engine::SceneManager::SetSceneLoader(
                [](const std::string&, engine::Scene&) { engine::Application::Quit(); });
        LogCapture log;
        AppOptions o;
        o.scene = 1;
        o.replay = root / "changed.rec";
        EXPECT_EQ(Run(o), c.exitCode);
        if (c.error.empty())
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        else
            EXPECT_TRUE(log.HasFragment(LogLevel::Error, c.error)) << c.error;
        // The replay started from the recorded progress, or left the folder's own alone.
        EXPECT_EQ(engine::IntStore::Open(data / "progress.db")->GetInt("LevelSave"),
                  c.levelSave.value_or(1));
    }
}

TEST_F(AppTest, ABotRunThatLeavesFewerLevelsThanAskedSaysSoAndExitsWithThree) {
    LogCapture log;
    AppOptions o;
    o.scene = 1;
    o.autoplay = true;
    o.levels = 2;
    // Far too short to finish anything, and the fixture's loader leaves the scene empty, so the
    // bot ends with 0 levels.
    o.frames = 5;
    EXPECT_EQ(Run(o), App::kCheckFailedExitCode);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "the run ended after 0 of the 2 levels asked for (--levels 2)"));
}

TEST_F(AppTest, SceneThatFailsToLoadStopsTheStart) {
    LogCapture log;
    AppOptions o;
    o.scene = 2;
    o.frames = 5;
    EXPECT_EQ(Run(o), 1);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "unknown component 'Couch'"));
    // Two messages are expected: the loader's own reason, and the app's statement of which scene
    // stopped the start.
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "cannot start: scene 2 did not load"));
}

TEST_F(AppTest, ValuesWrongInContextAreUsageErrors) {
    struct Case {
        // The folder comes in as a parameter because a function pointer cannot capture the
        // fixture.
        void (*setup)(AppOptions& o, const fs::path& root);
        std::string message;
    };
    const Case cases[] = {
        {[](AppOptions& o, const fs::path&) { o.scene = 3; },
         "--scene: 3 is not in the build list (build indices 0 to 2)"},
        {[](AppOptions& o, const fs::path& r) {
             std::ofstream(r / "bad.rec") << "houseshatter-pointer 2\n0 1 2\n";
             o.replay = r / "bad.rec";
         },
         "--replay: " + (root / "bad.rec").string() + ":2: expected 'frame pressed x y dt'"},
        {[](AppOptions& o, const fs::path& r) {
             std::ofstream(r / "old.rec") << "houseshatter-pointer 1\n0 1 2 3\n";
             o.replay = r / "old.rec";
         },
         "--replay: " + (root / "old.rec").string() + ":1: an older recording (format 1"},
        {[](AppOptions& o, const fs::path& r) { o.replay = r / "none.rec"; },
         "--replay: cannot open pointer recording " + (root / "none.rec").string()},
        {[](AppOptions& o, const fs::path& r) { o.record = r / "no" / "such" / "out.rec"; },
         "--record: cannot write pointer recording " + (root / "no/such/out.rec").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        AppOptions o;
        // Keeps the run short should a wrong value be accepted.
        o.frames = 1;
        c.setup(o, root);
        try {
            Run(o);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // The values are checked before any scene is loaded.
    EXPECT_TRUE(loaded.empty());
}

TEST_F(AppTest, BrokenBuildListIsReportedByPath) {
    const std::string where = "build list " + (assets / "build_list.json").string();
    // A null text stands for a missing file. Scene numbers in the messages count from 0, so the 5
    // in second place is scene 1.
    const std::pair<const char*, std::string> cases[] = {
        {nullptr, "cannot read " + where + ": No such file or directory"},
        {"{\"scenes\": [\"a.json\"", where + ": not valid JSON"},
        {"[\"a.json\"]", where + ": expected an object with a \"scenes\" array"},
        {"{\"scenes\": []}", where + ": \"scenes\" is empty"},
        {"{\"scenes\": [\"a.json\", 5]}", where + ": scene 1 is not a non-empty path string"},
        {"{\"scenes\": [\"\"]}", where + ": scene 0 is not a non-empty path string"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        fs::remove(assets / "build_list.json");
        if (text != nullptr)
            Write(assets / "build_list.json", text);
        LogCapture log;
        AppOptions o;
        o.frames = 1;
        // Unlike a wrong option, a broken list does not throw: it is logged and gives exit code 1.
        EXPECT_EQ(Run(o), 1);
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, message));
    }
}

TEST_F(AppTest, DumpStorePrintsSortedKeysAndChangesNothing) {
    {
        // The inner block closes the store before the app opens it. The keys are written out of
        // order, so the sorted output cannot come from the order of writing.
        auto store = engine::IntStore::Open(data / "progress.db");
        store->SetInt("LevelSave", 7);
        store->SetInt("LevelCount", -3);
        store->SetInt("TotalDamage", 1250);
    }
    AppOptions o;
    o.dumpStore = true;
    EXPECT_EQ(Run(o), 0);
    EXPECT_EQ(out.str(), "LevelCount=-3\nLevelSave=7\nTotalDamage=1250\n");
    EXPECT_TRUE(loaded.empty());
}

TEST_F(AppTest, DumpStoreOfAMissingOrCorruptStoreLeavesItAlone) {
    AppOptions o;
    o.dumpStore = true;
    EXPECT_EQ(Run(o), 0);
    EXPECT_EQ(out.str(), "");
    // Reading a store that does not exist must not create it, nor its folder.
    EXPECT_FALSE(fs::exists(data));

    fs::create_directories(data);
    Write(data / "progress.db", "not a database, but somebody's progress");
    LogCapture log;
    EXPECT_EQ(Run(o), 1);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, (data / "progress.db").string()));
    // Still a single entry, so the failed open left no backup, journal or replacement file beside
    // the corrupt one.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(data), {}).size(), 1u);
}

}  // namespace
