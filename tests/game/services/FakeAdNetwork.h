#pragma once
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/sdk/AdNetwork.h"

namespace services_test {

/// An ad network driven by the test: it writes down every call with the game time, answers
/// the ready queries from flags, and the test fires its callbacks as the SDK would.
class FakeAdNetwork final : public engine::AdNetwork {
public:
    struct Call {
        std::string what;
        std::string unit;
        float time;
    };

    void SetSdkKey(std::string key) override { keys.push_back(std::move(key)); }
    void InitializeSdk() override { Note("init", ""); }
    bool isInitialized() const override { return true; }
    engine::AdSdkConfiguration GetSdkConfiguration() const override { return {}; }
    void LoadInterstitial(const std::string& unit) override { Note("loadInterstitial", unit); }
    bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string& unit) override { Note("showInterstitial", unit); }
    void LoadRewarded(const std::string& unit) override { Note("loadRewarded", unit); }
    bool IsRewardedReady(const std::string&) const override { return rewardedReady; }
    void ShowRewarded(const std::string& unit) override { Note("showRewarded", unit); }
    bool isShowing() const override { return showing; }
    void Update(float) override {}

    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.what == what ? 1 : 0;
        return n;
    }
    /// Game times of the calls named `what`.
    std::vector<float> Times(const std::string& what) const {
        std::vector<float> out;
        for (const auto& c : calls)
            if (c.what == what)
                out.push_back(c.time);
        return out;
    }

    std::vector<Call> calls;
    std::vector<std::string> keys;
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool showing = false;

private:
    void Note(std::string what, const std::string& unit) {
        calls.push_back({std::move(what), unit, engine::Time::time()});
    }
};

}  // namespace services_test
