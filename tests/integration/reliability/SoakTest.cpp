// Long headless runs of the real game played by the bot: memory and open files stay flat over
// a hundred levels, the sanitizer build finds no leak over ten, ads that never come do not stop
// the player, and a kill as levels change resumes at a saved level. They run once the program
// has its bot (--autoplay).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "ContentFolder.h"
#include "GameBoot.h"
#include "engine/sdk/AdSettings.h"
#include "engine/storage/IntStore.h"

namespace {

/// The line the level logs as it starts ("warning: LevelLoop:<n>"): one per level played.
constexpr const char* kLevelStarted = "LevelLoop:";
constexpr int kLevelsPerLoop = 10;
/// Frames that surely hold ten levels of the bot's play (1/60 s each: about 83 minutes of
/// game time), so that a stuck run ends.
constexpr int kFramesForTenLevels = 300000;

bool HasBot() {
    ContentFolder out;
    ChildProcess help(HS_APP, {"--help"}, (out.path() / "help").string());
    help.Wait();
    std::ifstream in(out.path() / "help");
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("--autoplay") != std::string::npos;
}

// Soak runs take many minutes (hours under the sanitizers): they run when HS_SOAK=1 is set,
// by hand or in a CI job of their own, never in the everyday test run.
bool SoakWanted() {
    const char* soak = std::getenv("HS_SOAK");
    return soak != nullptr && std::string(soak) == "1";
}

#define REQUIRE_BOT()                                                                  \
    if (!SoakWanted())                                                                 \
        GTEST_SKIP() << "soak run: set HS_SOAK=1 to run it";                          \
    if (!HasBot())                                                                     \
    GTEST_SKIP() << "waits on the bot: houseshatter has no --autoplay yet (the bot's " \
                    "issue adds it)"

std::vector<std::string> BotRun(const ContentFolder& data, int frames) {
    return {"--headless",           "--autoplay", "--frames",
            std::to_string(frames), "--data-dir", data.path().string()};
}

struct Sample {
    int level;
    int64_t residentKiB;
    int openFiles;
};

TEST(SoakTest, AHundredLevelsKeepMemoryAndOpenFilesFlatFromTheSecondLoopOn) {
    REQUIRE_BOT();
    ContentFolder data;
    ChildProcess game(HS_APP, BotRun(data, 10 * kFramesForTenLevels));
    std::vector<Sample> samples;
    int started = 0;
    // Sampled as each loop's first level starts: after loop 1, 2, ... 10.
    while (started <= 10 * kLevelsPerLoop) {
        const auto line = game.ReadLine();
        ASSERT_TRUE(line) << "the run ended after " << started << " levels:\n" << game.errors();
        if (line->find(kLevelStarted) == std::string::npos)
            continue;
        if (started % kLevelsPerLoop == 0 && started > 0)
            samples.push_back({started, game.residentKiB(), game.openFiles()});
        ++started;
    }
    game.Kill();
    std::ostringstream curve;
    for (const Sample& s : samples)
        curve << "after level " << s.level << ": " << s.residentKiB << " KiB, " << s.openFiles
              << " open files\n";
    RecordProperty("memory_curve", curve.str());
    std::cout << curve.str();
    ASSERT_EQ(samples.size(), 10u);
    const Sample& second = samples[1];
    const Sample& last = samples.back();
    // Allocator slack only: a leak of one scene per level would add far more over 80 levels.
    EXPECT_LE(last.residentKiB, second.residentKiB + second.residentKiB / 10 + 8 * 1024)
        << curve.str();
    EXPECT_LE(last.openFiles, second.openFiles) << curve.str();
}

TEST(SoakTest, TenLevelsLeaveNoLeakBehind) {
    REQUIRE_BOT();
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak check needs the sanitizer build (asan preset)";
#endif
    ContentFolder data;
    ChildProcess game(HS_APP, BotRun(data, kFramesForTenLevels));
    EXPECT_EQ(game.Wait(), 0) << game.errors();
    EXPECT_THAT(game.errors(), testing::Not(testing::HasSubstr("LeakSanitizer")));
    EXPECT_GE(engine::IntStore::Open(data.path() / "progress.db")->GetInt("LevelCount"),
              kLevelsPerLoop + 1);
}

TEST(SoakTest, AdsThatNeverLoadOrShowStillLetThePlayerThroughEveryLevel) {
    REQUIRE_BOT();
    ContentFolder data;
    const engine::AdSettings ids = engine::AdSettings::Generate();
    data.Write(engine::AdSettings::kFileName,
               R"({"sdk_key": ")" + ids.sdkKey + R"(", "interstitial_ad_unit_id": ")" +
                   ids.interstitialAdUnitId + R"(", "rewarded_ad_unit_id": ")" +
                   ids.rewardedAdUnitId +
                   R"(", "house": {"fill_rate": 0, "fail_loads": 1000, "fail_displays": 1000}})");
    ChildProcess game(HS_APP, BotRun(data, kFramesForTenLevels));
    EXPECT_EQ(game.Wait(), 0) << game.errors();
    EXPECT_GE(engine::IntStore::Open(data.path() / "progress.db")->GetInt("LevelCount"),
              kLevelsPerLoop + 1);
}

// Killed at each moment a level changes: when the next level has just started, and while the
// bot plays on towards the one after. The next start opens the level the store names, which
// is one the player reached.
TEST(SoakTest, KilledAsLevelsChangeTheNextStartResumesAtASavedLevel) {
    REQUIRE_BOT();
    for (const int linesAfterStart : {0, 1, 40}) {
        SCOPED_TRACE(linesAfterStart);
        ContentFolder data;
        int started = 0;
        {
            ChildProcess game(HS_APP, BotRun(data, kFramesForTenLevels));
            for (int after = -1; after < linesAfterStart;) {
                const auto line = game.ReadLine();
                ASSERT_TRUE(line) << game.errors();
                if (line->find(kLevelStarted) != std::string::npos)
                    ++started;
                if (started >= 3)
                    ++after;
            }
            game.Kill();
        }
        auto store = engine::IntStore::Open(data.path() / "progress.db");
        const int32_t saved = store->GetInt("LevelSave");
        EXPECT_GE(saved, 2);
        EXPECT_LE(saved, 4);
        GameBoot restart(std::move(store));
        EXPECT_EQ(restart.Run(0, 60), saved);
    }
}

}  // namespace
