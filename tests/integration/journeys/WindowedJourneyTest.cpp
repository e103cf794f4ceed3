// The journeys that need the window: the house ads are drawn over the game only there, so only
// there can the player tap them and close them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/integration/kit/ProgramTest.h"

namespace {

struct Case {
    std::string journey;
    // House-network settings written into the ads file.
    std::string house;
    // The log line that says the ad was tapped.
    std::string clicked;
    // The store line the journey ends with.
    std::string stored;
};

class WindowedJourneyTest : public kit::ProgramTest, public ::testing::WithParamInterface<Case> {};

TEST_P(WindowedJourneyTest, TappingTheAdThenClosingItEndsWhereThePlayerSeesIt) {
    const Case& c = GetParam();
    const std::string data = "--data-dir '" + (root / "data").string() + "'";
    // A first start writes the ads file; its house ads then count down for a second.
    ASSERT_EQ(RunProgram("--headless --scene 1 --frames 1 " + data).exitCode, 0);
    const std::filesystem::path ads = root / "data" / "ads.json";
    std::string text = kit::Slurp(ads);
    ASSERT_EQ(text.rfind("{", 0), 0u) << text;
    text.insert(1, "\"house\": " + c.house + ",");
    std::ofstream(ads) << text;

    // Mesa's software rasteriser loses blocks the leak checker of sanitizer builds cannot tell
    // from ours (see tests/integration/bot/screenshots/LeakChecks.cpp); memory errors are still
    // caught.
    const kit::ProgramResult r =
        RunProgram("--verbose --journey " + c.journey + " " + data,
                   "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(c.clicked), std::string::npos) << r.err;
    EXPECT_NE(RunProgram("--dump-store " + data).out.find(c.stored), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(HouseAds, WindowedJourneyTest,
                         ::testing::Values(
                             // The rewarded ad's reward skips the house.
                             Case{"skip-tapping-the-ad", R"({"rewarded_seconds": 1})",
                                  "Rewarded clicked", "LevelSave=2\n"},
                             // The interstitial shown on a restart: the same house is played again.
                             Case{"interstitial-tapping-the-ad", R"({"interstitial_seconds": 1})",
                                  "Interstitial clicked", "LevelSave=1\n"}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string name;
                             for (char ch : param.param.journey)
                                 name += ch == '-' ? '_' : ch;
                             return name;
                         });

}  // namespace
