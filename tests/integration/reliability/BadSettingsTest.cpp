// Broken settings files in the data folder: the game goes on with ads off, says which file is
// wrong, and never prints the ad key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ContentFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/AdSettings.h"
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

}  // namespace
