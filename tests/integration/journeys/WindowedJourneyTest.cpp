// The journey that needs the window: the house ad is drawn over the game only there, so only
// there can the player tap it and close it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/integration/kit/ProgramTest.h"

namespace {

class WindowedJourneyTest : public kit::ProgramTest {};

TEST_F(WindowedJourneyTest, TappingTheRewardedAdThenClosingItSkipsTheHouse) {
    const std::string data = "--data-dir '" + (root / "data").string() + "'";
    // A first start writes the ads file; its rewarded ads then count down for a second.
    ASSERT_EQ(RunProgram("--headless --scene 1 --frames 1 " + data).exitCode, 0);
    const std::filesystem::path ads = root / "data" / "ads.json";
    std::string text = kit::Slurp(ads);
    ASSERT_EQ(text.rfind("{", 0), 0u) << text;
    text.insert(1, "\"house\": {\"rewarded_seconds\": 1},");
    std::ofstream(ads) << text;

    // Mesa's software rasteriser loses blocks the leak checker of sanitizer builds cannot tell
    // from ours (see tests/integration/bot/screenshots/LeakChecks.cpp); memory errors are still
    // caught.
    const kit::ProgramResult r =
        RunProgram("--journey skip-tapping-the-ad --verbose " + data,
                   "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Rewarded clicked"), std::string::npos) << r.err;
    EXPECT_NE(RunProgram("--dump-store " + data).out.find("LevelSave=2\n"), std::string::npos);
}

}  // namespace
