// Long headless runs of the real game played by the bot: memory, live objects and open files
// stay flat over a hundred levels, the sanitizer build finds no leak over ten, ads that never
// come do not stop the player, and a kill as levels change resumes at a level the player reached.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "ContentFolder.h"
#include "GameBoot.h"
#include "app/App.h"
#include "app/AutoplayBot.h"
#include "app/AutoplayBotReport.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/AdSettings.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/IntStore.h"
#include "engine/storage/PlayerStore.h"
#include "game/level/Level.h"

namespace fs = std::filesystem;

namespace {

/// The line the level logs as it starts ("warning: LevelLoop:<n>", n the stored loop): one per
/// level played, retries included.
constexpr const char* kLevelStarted = "LevelLoop:";
constexpr int kLevelsPerLoop = 10;
constexpr int kLoops = 10;
/// Frames that surely hold ten levels of the bot's play (1/60 s each: about 83 minutes of
/// game time), so that a stuck run ends.
constexpr int kFramesForTenLevels = 300000;

// Soak runs take minutes (the hundred-level ones hours under the sanitizers), so the everyday
// test run skips them: HS_SOAK=short runs those of ten levels or fewer (CI does), HS_SOAK=1
// every one.
enum class Soak { None, Short, All };

Soak SoakWanted() {
    const char* soak = std::getenv("HS_SOAK");
    if (soak == nullptr || *soak == '\0')
        return Soak::None;
    const std::string value(soak);
    if (value == "1")
        return Soak::All;
    if (value == "short")
        return Soak::Short;
    ADD_FAILURE() << "HS_SOAK=" << value
                  << ": expected short (the runs of ten levels or fewer) or 1 (all)";
    return Soak::None;
}

#define REQUIRE_SOAK(level)                                                            \
    if (SoakWanted() < (level))                                                        \
    GTEST_SKIP() << "soak run: set HS_SOAK=" << ((level) == Soak::All ? "1" : "short") \
                 << " to run it"

std::vector<std::string> BotRun(const ContentFolder& data, int frames) {
    return {"--headless",           "--autoplay", "--frames",
            std::to_string(frames), "--data-dir", data.path().string()};
}

/// The stored loop a level-start line names; 0 for other lines.
int LoopOf(const std::string& line) {
    const size_t at = line.find(kLevelStarted);
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + std::strlen(kLevelStarted));
}

/// Taken as the first level starts and as each loop's first level starts (after loop 1 ... 10).
struct Sample {
    int64_t residentKiB = 0;
    int openFiles = 0;
    /// Components in the loaded scenes; -1 when not counted (another process).
    int64_t liveObjects = -1;
};

std::string Curve(const std::vector<Sample>& samples) {
    std::ostringstream curve;
    for (size_t i = 0; i < samples.size(); ++i) {
        curve << (i == 0 ? std::string("start") : "after loop " + std::to_string(i)) << ": "
              << samples[i].residentKiB << " KiB, " << samples[i].openFiles << " open files";
        if (samples[i].liveObjects >= 0)
            curve << ", " << samples[i].liveObjects << " live objects";
        curve << "\n";
    }
    return curve.str();
}

void ExpectFlatFromTheSecondLoopOn(const std::vector<Sample>& samples) {
    const std::string curve = Curve(samples);
    std::cout << curve;
    testing::Test::RecordProperty("memory_curve", curve);
    ASSERT_EQ(samples.size(), static_cast<size_t>(kLoops + 1)) << curve;
    const Sample& second = samples[2];
    const Sample& last = samples.back();
    // Allocator slack only: a leak of one scene per level would add far more over 80 levels.
    EXPECT_LE(last.residentKiB, second.residentKiB + second.residentKiB / 10 + 8 * 1024) << curve;
    // One more when a journal happens to be open for a write at that moment.
    EXPECT_LE(last.openFiles, second.openFiles + 1) << curve;
    // Each loop's first level is the same scene: the same objects, nothing left over.
    EXPECT_EQ(last.liveObjects, second.liveObjects) << curve;
}

int64_t OwnResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

int OwnOpenFiles() {
    int count = 0;
    for ([[maybe_unused]] const auto& fd : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(SoakTest, AHundredLevelsKeepMemoryAndOpenFilesFlatFromTheSecondLoopOn) {
    REQUIRE_SOAK(Soak::All);
    ContentFolder data;
    ChildProcess game(HS_APP, BotRun(data, kLoops * kFramesForTenLevels));
    std::vector<Sample> samples;
    int loop = 0;
    while (loop <= kLoops) {
        const auto line = game.ReadLine();
        ASSERT_TRUE(line) << "the run ended in loop " << loop << ":\n" << Curve(samples);
        if (const int started = LoopOf(*line); started > loop) {
            samples.push_back({game.residentKiB(), game.openFiles()});
            loop = started;
        }
    }
    game.Kill();
    ExpectFlatFromTheSecondLoopOn(samples);
}

// The same hundred levels inside the test, as the program plays them, counting the objects the
// scenes hold besides.
TEST(SoakTest, AHundredLevelsKeepLiveObjectsFlatFromTheSecondLoopOn) {
    REQUIRE_SOAK(Soak::All);
    ContentFolder data;
    const fs::path previousFolder = engine::DataFolder::path();
    engine::DataFolder::Use(data.path());
    {
        GameBoot game(engine::IntStore::Open(data.path() / engine::PlayerStore::kFileName));
        game.runtime().GetOrAdd<engine::InputSystem>().Use<AutoplayBot>();
        game.runtime().GetOrAdd<engine::RenderSystem>().SetDrawing(false);
        engine::Random::Seed(engine::RandomGenerator::kDefaultSeed);
        std::ostringstream levels;
        AutoplayBotReport report(levels);
        engine::SceneManager::LoadScene(0);
        std::vector<Sample> samples;
        engine::Ref<Quillfence::GameMeta::Level> seen;
        int loop = 0;
        for (int frame = 0; loop <= kLoops && frame < kLoops * kFramesForTenLevels; ++frame) {
            game.runtime().Step(App::kHeadlessFrameTime);
            report.Observe();
            Quillfence::GameMeta::Level* level = Quillfence::GameMeta::Level::CurrentLevel.get();
            if (level == nullptr || level == seen.get())
                continue;
            seen = level;
            if (const int stored = engine::PlayerStore::GetInt("LevelLoop"); stored > loop) {
                const auto objects = engine::Object::FindObjectsOfType<engine::Component>(true);
                samples.push_back(
                    {OwnResidentKiB(), OwnOpenFiles(), static_cast<int64_t>(objects.size())});
                loop = stored;
            }
        }
        EXPECT_GE(report.levelsLeft(), kLoops * kLevelsPerLoop) << levels.str();
        ExpectFlatFromTheSecondLoopOn(samples);
    }
    engine::DataFolder::Use(previousFolder);
}

TEST(SoakTest, TenLevelsLeaveNoLeakBehind) {
    REQUIRE_SOAK(Soak::Short);
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak check needs the sanitizer build (asan preset)";
#endif
    ContentFolder data;
    auto args = BotRun(data, kFramesForTenLevels);
    args.insert(args.end(), {"--levels", std::to_string(kLevelsPerLoop)});
    ChildProcess game(HS_APP, args);
    EXPECT_EQ(game.Wait(), 0) << game.errors();
    EXPECT_THAT(game.errors(), testing::Not(testing::HasSubstr("LeakSanitizer")));
    EXPECT_GE(engine::IntStore::Open(data.path() / "progress.db")->GetInt("LevelCount"),
              kLevelsPerLoop + 1);
}

TEST(SoakTest, AdsThatNeverLoadOrShowStillLetThePlayerThroughEveryLevel) {
    REQUIRE_SOAK(Soak::Short);
    ContentFolder data;
    const engine::AdSettings ids = engine::AdSettings::Generate();
    data.Write(engine::AdSettings::kFileName,
               R"({"sdk_key": ")" + ids.sdkKey + R"(", "interstitial_ad_unit_id": ")" +
                   ids.interstitialAdUnitId + R"(", "rewarded_ad_unit_id": ")" +
                   ids.rewardedAdUnitId +
                   R"(", "house": {"fill_rate": 0, "fail_loads": 1000, "fail_displays": 1000}})");
    auto args = BotRun(data, kFramesForTenLevels);
    args.insert(args.end(), {"--levels", std::to_string(kLevelsPerLoop)});
    const fs::path levels = data.path() / "levels.txt";
    ChildProcess game(HS_APP, args, levels.string());
    EXPECT_EQ(game.Wait(), 0) << game.errors();
    std::ifstream in(levels);
    const std::string report{std::istreambuf_iterator<char>(in), {}};
    std::cout << report;
    for (int level = 1; level <= kLevelsPerLoop; ++level)
        EXPECT_THAT(report, testing::HasSubstr("level " + std::to_string(level) + ": won"));
    EXPECT_GE(engine::IntStore::Open(data.path() / "progress.db")->GetInt("LevelCount"),
              kLevelsPerLoop + 1);
}

/// The level the bot was in when the run ended, from the lines it printed as it left each
/// level ("level 3: won in ..."): after a win the next one, after a loss the same again.
int CurrentLevel(const std::string& report) {
    static const std::regex left(R"(^level (\d+): (won|lost))");
    int current = 1;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, left))
            continue;
        const int index = std::stoi(m[1].str());
        current = m[2] == "won" ? index % kLevelsPerLoop + 1 : index;
    }
    return current;
}

// Killed at moments as levels change: as the third level starts and while the bot plays on.
// The game runs ahead of the lines read here, so the moment is only roughly known; what it
// printed up to the kill says where the player was. The store names that level, or the next
// one when he had just won it (the win saves the level to go on to), and the next start opens
// the level the store names.
TEST(SoakTest, KilledAsLevelsChangeTheNextStartResumesAtALevelThePlayerReached) {
    REQUIRE_SOAK(Soak::Short);
    for (const int linesAfterStart : {0, 1, 5, 40}) {
        SCOPED_TRACE(linesAfterStart);
        ContentFolder data;
        const fs::path levels = data.path() / "levels.txt";
        {
            // The kill points count stderr lines; with the game's info lines some fall inside
            // a level, not only where levels change.
            auto args = BotRun(data, kFramesForTenLevels);
            args.push_back("--verbose");
            ChildProcess game(HS_APP, args, levels.string());
            int started = 0;
            for (int after = -1; after < linesAfterStart;) {
                const auto line = game.ReadLine();
                ASSERT_TRUE(line) << game.errors();
                if (LoopOf(*line) > 0)
                    ++started;
                if (started >= 3)
                    ++after;
            }
            game.Kill();
        }
        std::ifstream in(levels);
        const std::string report{std::istreambuf_iterator<char>(in), {}};
        const int current = CurrentLevel(report);
        auto store = engine::IntStore::Open(data.path() / "progress.db");
        EXPECT_EQ(store->status(), engine::IntStore::Status::Writable);
        const int32_t saved = store->GetInt("LevelSave");
        EXPECT_THAT(saved, testing::AnyOf(current, current % kLevelsPerLoop + 1)) << report;
        GameBoot restart(std::move(store));
        EXPECT_EQ(restart.Run(0, 60), saved);
    }
}

}  // namespace
