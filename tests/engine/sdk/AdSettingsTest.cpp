/*
 * Checks how ad settings are loaded from a JSON file and from environment variables, and what
 * happens when they are bad. Each test writes a file into its own temporary folder, calls
 * AdSettings::Load on it and compares the fields or the error text. Two rules run through the
 * tests: a broken file is reported but never rewritten, and a key must not appear in an error
 * message. The last test goes through SdkServices instead, where a load failure turns the ads off
 * rather than throwing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "SdkTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/DataFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using sdktest::ReadText;
using sdktest::ScopedEnv;
using sdktest::TempFolder;
using sdktest::WriteText;

// 86 characters, the length of a valid key, made of two kinds of allowed characters.
const std::string kKey = std::string(43, 'a') + std::string(43, '_');

// Builds a valid file unless an argument spoils it. The extra text is put in right after the last
// field, so it must begin with a comma. Nothing is escaped, so the arguments must not contain
// quotes. The rewarded id is in capitals, which shows that hex digits of either case are accepted.
std::string SettingsJson(const std::string& extra = "", const std::string& key = kKey,
                         const std::string& unit = "0123456789abcdef") {
    return "{\"sdk_key\": \"" + key + "\", \"interstitial_ad_unit_id\": \"" + unit +
           "\", \"rewarded_ad_unit_id\": \"FEDCBA9876543210\"" + extra + "}";
}

TEST(AdSettings, AMissingFileIsCreatedForTheOwnerOnlyAndReadBackLater) {
    TempFolder folder;
    const AdSettings first = AdSettings::Load(folder.path());
    EXPECT_TRUE(AdSettings::IsValidSdkKey(first.sdkKey));
    EXPECT_TRUE(AdSettings::IsValidAdUnitId(first.interstitialAdUnitId));
    EXPECT_TRUE(AdSettings::IsValidAdUnitId(first.rewardedAdUnitId));
    EXPECT_NE(first.interstitialAdUnitId, first.rewardedAdUnitId);

    const fs::path file = folder / AdSettings::kFileName;
    ASSERT_TRUE(fs::exists(file));
    // Compares all permission bits, so any access for group or others fails, not just a missing
    // owner bit.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Matching values show that the second load read the file, as newly made identifiers would
    // differ.
    const AdSettings again = AdSettings::Load(folder.path());
    EXPECT_EQ(again.sdkKey, first.sdkKey);
    EXPECT_EQ(again.interstitialAdUnitId, first.interstitialAdUnitId);
    EXPECT_EQ(again.rewardedAdUnitId, first.rewardedAdUnitId);
}

TEST(AdSettings, WithoutAFolderEachRunGetsFreshIdentifiers) {
    // With an empty path there is nowhere to keep the identifiers, so each call makes its own.
    const AdSettings a = AdSettings::Load({});
    const AdSettings b = AdSettings::Load({});
    EXPECT_TRUE(AdSettings::IsValidSdkKey(a.sdkKey));
    EXPECT_NE(a.sdkKey, b.sdkKey);
}

TEST(AdSettings, ReadsIdentifiersAndHouseSettings) {
    TempFolder folder;
    WriteText(folder / AdSettings::kFileName,
              SettingsJson(", \"house\": {\"load_latency_seconds\": 2, \"fill_rate\": 0.25, "
                           "\"fail_loads\": 3, \"fail_displays\": 1, \"interstitial_seconds\": 0, "
                           "\"rewarded_seconds\": 30, \"seed\": 99}"));
    const AdSettings s = AdSettings::Load(folder.path());
    EXPECT_EQ(s.sdkKey, kKey);
    EXPECT_EQ(s.interstitialAdUnitId, "0123456789abcdef");
    EXPECT_EQ(s.rewardedAdUnitId, "FEDCBA9876543210");
    EXPECT_FLOAT_EQ(s.house.loadLatencySeconds, 2);
    EXPECT_FLOAT_EQ(s.house.fillRate, 0.25f);
    EXPECT_EQ(s.house.failLoads, 3);
    EXPECT_EQ(s.house.failDisplays, 1);
    EXPECT_FLOAT_EQ(s.house.interstitialSeconds, 0);
    EXPECT_FLOAT_EQ(s.house.rewardedSeconds, 30);
    EXPECT_EQ(s.house.seed, 99u);
}

TEST(AdSettings, BrokenFilesAreRefusedNamingTheFieldAndLeftAsTheyAre) {
    // File content together with a piece of the message it must produce.
    struct Row {
        std::string content;
        const char* fragment;
    };
    const std::vector<Row> rows = {
        {"{\"sdk_key\": ", "is not valid JSON (line 1, column "},
        {"{\n  \"sdk_key\": \"" + kKey, "is not valid JSON (line 2"},
        {"{\"sdk_key\" \"" + kKey + "\"}", "is not valid JSON (line 1, column "},
        {"{\"" + kKey + "\": 1}", "unknown field (a name of 86 characters)"},
        {"[1, 2]", "must hold a JSON object"},
        {"{\"interstitial_ad_unit_id\": \"0123456789abcdef\"}", "'sdk_key' is missing"},
        {SettingsJson("", "short-key"), "'sdk_key' is malformed"},
        {SettingsJson("", std::string(85, 'a') + "*"), "'sdk_key' is malformed"},
        {SettingsJson("", kKey, "0123456789abcdeg"), "'interstitial_ad_unit_id' is malformed"},
        {SettingsJson("", kKey, "0123456789abcde"), "'interstitial_ad_unit_id' is malformed"},
        {SettingsJson(", \"colour\": 1"), "unknown field 'colour'"},
        {SettingsJson(", \"house\": 3"), "'house' must be an object"},
        {SettingsJson(", \"house\": {\"fill_rate\": 1.5}"),
         "'house.fill_rate' must be within 0..1"},
        {SettingsJson(", \"house\": {\"fill_rate\": \"all\"}"),
         "'house.fill_rate' must be a number"},
        {SettingsJson(", \"house\": {\"fail_loads\": 1.5}"), "'house.fail_loads' must be a whole"},
        {SettingsJson(", \"house\": {\"fail_loads\": -1}"),
         "'house.fail_loads' must be within 0..1000"},
        {SettingsJson(", \"house\": {\"seed\": 4294967296}"),
         "'house.seed' must be within 0..4294967295"},
        {SettingsJson(", \"house\": {\"latency\": 1}"), "unknown field 'house.latency'"},
    };
    TempFolder folder;
    const fs::path file = folder / AdSettings::kFileName;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.content);
        // Every row overwrites the same file, so each load sees only its own content.
        WriteText(file, row.content);
        try {
            AdSettings::Load(folder.path());
            // Records the failure without leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The message must say which file is at fault as well as what is wrong with it.
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(row.fragment), std::string::npos) << message;
            EXPECT_EQ(message.find(kKey), std::string::npos) << "the key is a secret";
        }
        // Loading must not repair or replace the file, or the user's other settings in it would be
        // lost.
        EXPECT_EQ(ReadText(file), row.content);
    }
}

TEST(AdSettings, EnvironmentOverridesTheIdentifiersButNotWithMalformedValues) {
    TempFolder folder;
    WriteText(folder / AdSettings::kFileName, SettingsJson());
    const std::string envKey = std::string(86, 'E');
    {
        // Both overrides sit in an inner block, so these objects are gone before the malformed key
        // is set below.
        ScopedEnv key(AdSettings::kSdkKeyVariable, envKey);
        ScopedEnv unit(AdSettings::kRewardedUnitVariable, "aaaaaaaaaaaaaaaa");
        const AdSettings s = AdSettings::Load(folder.path());
        EXPECT_EQ(s.sdkKey, envKey);
        // No variable is set for this one, so the value from the file stays.
        EXPECT_EQ(s.interstitialAdUnitId, "0123456789abcdef");
        EXPECT_EQ(s.rewardedAdUnitId, "aaaaaaaaaaaaaaaa");
    }
    // 13 + 60 = 73 characters, too short for a key. The file still holds a valid key, but loading
    // must fail instead of quietly falling back to it.
    const std::string badKey = "almost-a-key-" + std::string(60, 'x');
    ScopedEnv key(AdSettings::kSdkKeyVariable, badKey);
    try {
        AdSettings::Load(folder.path());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // The message names the variable so that the user can find it, but not its value, which
        // could be nearly a real key.
        EXPECT_NE(message.find(AdSettings::kSdkKeyVariable), std::string::npos) << message;
        EXPECT_EQ(message.find(badKey), std::string::npos) << message;
    }
}

/// The data folder of one test, restored afterwards.
class DataFolderScope {
public:
    // The old path is stored in the initialiser, before Use replaces it in the body.
    explicit DataFolderScope(const fs::path& folder) : previous_(DataFolder::path()) {
        DataFolder::Use(folder);
    }
    ~DataFolderScope() { DataFolder::Use(previous_); }

private:
    fs::path previous_;
};

TEST(AdSettings, AnUnreadableFileSwitchesTheAdsOffForTheRun) {
    TempFolder folder;
    // Valid JSON with a fill rate outside 0..1, so it is the range check that fails.
    const std::string broken = SettingsJson(", \"house\": {\"fill_rate\": 7}");
    WriteText(folder / AdSettings::kFileName, broken);
    // Set before the services are first asked for, since they read their settings from the data
    // folder. Being declared after the temporary folder, it is undone first, so the data folder
    // stops pointing there before that object goes.
    DataFolderScope scope(folder.path());
    Runtime rt;
    // Must exist before the next line, where the services load the settings and log the error.
    LogCapture log;
    AdNetwork& ads = SdkServices::Get().ads();
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "ads are off for this run"));
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "'house.fill_rate'"));
    ads.SetSdkKey(SdkServices::Get().adSettings().sdkKey);
    // The normal start sequence is still allowed and does not throw; it just leaves the network
    // uninitialised.
    ads.InitializeSdk();
    EXPECT_FALSE(ads.isInitialized());
    EXPECT_EQ(ReadText(folder / AdSettings::kFileName), broken);
}

}  // namespace
}  // namespace engine
