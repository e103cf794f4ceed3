// Broken settings files in the data folder: the game goes on with ads off, says which file is
// wrong, and never prints the ad key. The analytics journal beside them keeps the game going too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ContentFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AnalyticsParams.h"
#include "engine/sdk/EventJournal.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/DataFolder.h"

using engine::LogCapture;
using engine::LogLevel;
using testing::HasSubstr;
using testing::Not;

namespace {

const std::string kKey(engine::AdSettings::kSdkKeyLength, 'K');
const std::string kUnit(engine::AdSettings::kAdUnitIdLength, 'A');

class BadSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        previous_ = engine::DataFolder::path();
        engine::DataFolder::Use(data.path());
    }
    void TearDown() override { engine::DataFolder::Use(previous_); }

    /// The lines logged while the ad settings are read from `text`.
    std::vector<engine::LogLine> Read(const std::string& text) {
        data.Write(engine::AdSettings::kFileName, text);
        LogCapture log;
        engine::Runtime runtime;
        engine::SdkServices::Get().adSettings();
        return log.lines();
    }

    ContentFolder data;
    std::filesystem::path previous_;
};

TEST_F(BadSettingsTest, BrokenAdSettingsAreNamedAndTurnAdsOff) {
    const std::string units = R"(, "interstitial_ad_unit_id": ")" + kUnit +
                              R"(", "rewarded_ad_unit_id": ")" + kUnit + R"(")";
    const std::pair<const char*, std::string> cases[] = {
        {"a malformed key", R"({"sdk_key": "short")" + units + "}"},
        {"an unknown field", R"({"sdk_key": ")" + kKey + R"(", "skd_key": 1)" + units + "}"},
        {"a fill rate past 1",
         R"({"sdk_key": ")" + kKey + R"(")" + units + R"(, "house": {"fill_rate": 2}})"},
        {"a list", "[]"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        const auto lines = Read(text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_THAT(lines[0].message, HasSubstr("ads are off for this run: ad settings "));
        EXPECT_THAT(lines[0].message, HasSubstr(engine::AdSettings::kFileName));
        EXPECT_THAT(lines[0].message, Not(HasSubstr(kKey)));
    }
}

// The JSON reader's syntax errors quote the token they stopped at, and an unknown field is named:
// a file cut off inside the key, a missing colon or a key pasted as a field name must not put
// the key in the log.
TEST_F(BadSettingsTest, TheKeyOfABrokenFileIsNeverPrinted) {
    const std::string texts[] = {R"({"sdk_key": ")" + kKey, R"({"sdk_key" ")" + kKey + "\"}",
                                 "{\"" + kKey + R"(": true})"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto lines = Read(text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0].message, HasSubstr(engine::AdSettings::kFileName));
        EXPECT_THAT(lines[0].message, Not(HasSubstr(kKey.substr(0, 16))));
    }
}

TEST_F(BadSettingsTest, ANumberPastTheDoubleRangeIsNamed) {
    const auto lines = Read(R"({"sdk_key": ")" + kKey + R"(", "house": {"fill_rate": 1e400}})");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0].message, HasSubstr(engine::AdSettings::kFileName));
}

// The analytics journal in the data folder is written, not read, but what is in it must
// survive: a torn last line (a kill in the middle of a write) is ended before the next event,
// and a journal that cannot be opened at all is named while the game goes on.
TEST_F(BadSettingsTest, TornOrBlockedAnalyticsJournalsKeepTheGameGoing) {
    const std::string torn = "{\"name\": \"level_start\"}\n{\"name\": \"level_fin";
    const auto journal = data.Write(engine::EventJournal::kFileName, torn);
    {
        LogCapture log;
        engine::Runtime runtime;
        engine::SdkServices::Get().analytics().ReportEvent(
            "level_start", engine::AnalyticsParams().Add("level", 2));
        for (const auto& line : log.lines())
            EXPECT_NE(line.level, LogLevel::Error) << line.message;
    }
    std::ifstream in(journal);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(text.rfind(torn + "\n", 0), 0u) << text;
    const std::string added = text.substr(torn.size() + 1);
    EXPECT_THAT(added, HasSubstr("\"level_start\""));
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1);

    std::filesystem::remove(journal);
    std::filesystem::create_directory(journal);
    LogCapture log;
    engine::Runtime runtime;
    engine::SdkServices::Get().analytics().ReportEvent("level_start", {});
    engine::SdkServices::Get().analytics().ReportEvent("level_finish", {});
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, journal.string()));
}

}  // namespace
