#pragma once
#include <string>

namespace engine {

/// The two ad formats a network serves.
enum class AdFormat { Interstitial = 0, Rewarded = 1 };

/// Why a load or a show failed.
enum class AdErrorCode {
    NoFill = 204,             ///< the network had no ad to give
    NotInitialized = -5,      ///< the SDK was not initialised (or its key was refused)
    UnknownAdUnit = -4,       ///< the unit identifier is not one of the network's units
    AdNotReady = -24,         ///< show without a loaded ad
    AlreadyShowing = -23,     ///< show while another ad covers the game
    InjectedFailure = -5001,  ///< a failure asked for by the network's settings
};

/// The ad a callback is about.
struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    std::string creativeId;
    /// Revenue of this impression in US dollars (0 until it is shown, and for house ads).
    double revenue = 0.0;
};

struct AdErrorInfo {
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;
};

/// What a rewarded ad grants.
struct AdReward {
    std::string label;
    int amount = 0;
};

/// What the network reports at initialisation.
struct AdSdkConfiguration {
    /// Two-letter country code of the player as far as the network knows ("ZZ": unknown).
    std::string countryCode = "ZZ";
    /// True when the ads are not paid (test or house ads).
    bool isTestMode = true;
};

}  // namespace engine
