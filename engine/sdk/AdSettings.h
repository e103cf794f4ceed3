#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// How the local house-ad network behaves; tests and the bot tune it to provoke failures.
struct HouseAdSettings {
    /// Unscaled seconds from a load request to its answer; 0..60 (0: the next frame).
    float loadLatencySeconds = 0.5f;
    /// Share of loads that get an ad, 0..1; the others fail with no fill.
    float fillRate = 1.0f;
    /// The next this many loads fail (whatever the fill rate), 0..1000.
    int failLoads = 0;
    /// The next this many shows fail to display (the loaded ad is used up), 0..1000.
    int failDisplays = 0;
    /// Unscaled seconds an interstitial counts down before it can be closed; 0..120.
    float interstitialSeconds = 5.0f;
    /// Unscaled seconds a rewarded ad counts down before it grants the reward; 0..120.
    float rewardedSeconds = 15.0f;
    /// Seed of the fill draws; 0 picks one at random.
    uint32_t seed = 0;
};

/// The app's identity with the ad network (key and unit identifiers) and the house network's
/// behaviour. Kept in `<data folder>/ads.json`, which is created with fresh identifiers when
/// missing; environment variables override the identifiers.
struct AdSettings {
    static constexpr const char* kFileName = "ads.json";
    static constexpr const char* kSdkKeyVariable = "HOUSESHATTER_AD_SDK_KEY";
    static constexpr const char* kInterstitialUnitVariable = "HOUSESHATTER_AD_INTERSTITIAL_UNIT";
    static constexpr const char* kRewardedUnitVariable = "HOUSESHATTER_AD_REWARDED_UNIT";
    /// Length of an SDK key: letters, digits, '-' and '_'.
    static constexpr size_t kSdkKeyLength = 86;
    /// Length of an ad unit identifier: hexadecimal digits.
    static constexpr size_t kAdUnitIdLength = 16;

    /// kSdkKeyLength letters, digits, '-' or '_'. Secret; never logged.
    std::string sdkKey;
    /// kAdUnitIdLength hexadecimal digits each.
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    HouseAdSettings house;

    /// Reads `<folder>/ads.json` and then the environment. A missing file is created (owner
    /// read and write only) with fresh identifiers; an empty `folder` keeps fresh identifiers
    /// for this run only. Throws std::runtime_error naming the file or variable and the field
    /// when a value is missing, malformed or out of range; the file is then left as it is.
    static AdSettings Load(const std::filesystem::path& folder);
    /// Fresh random identifiers with the default house settings.
    static AdSettings Generate();

    static bool IsValidSdkKey(std::string_view key);
    static bool IsValidAdUnitId(std::string_view id);
};

}  // namespace engine
