// Frame overhead of the ad services: the house network idle with both units loaded, and while
// a headless ad counts down; plus delivering a callback to many subscribers.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/HouseAdNetwork.h"
#include "engine/sdk/SdkServices.h"

using namespace engine;

namespace {

// Brings the house network to the point where both units can be shown. The order counts: settings
// are applied before the network is fetched, and key and initialization come before the loads. The
// cast throws std::bad_cast if the services hold another network.
HouseAdNetwork& ReadyNetwork(Runtime& rt, float adSeconds) {
    AdSettings settings = AdSettings::Generate();
    settings.house.loadLatencySeconds = 0.0f;
    settings.house.interstitialSeconds = adSeconds;
    SdkServices& sdk = SdkServices::Get();
    sdk.UseAdSettings(settings);
    auto& ads = dynamic_cast<HouseAdNetwork&>(sdk.ads());
    ads.SetSdkKey(settings.sdkKey);
    ads.InitializeSdk();
    ads.LoadInterstitial(settings.interstitialAdUnitId);
    ads.LoadRewarded(settings.rewardedAdUnitId);
    // Loading has no latency here, so a few frames are given for the loads to finish before the
    // caller starts timing.
    rt.StepFrames(3);
    return ads;
}

void BM_Ads_IdleFrame(benchmark::State& state) {
    Application::SetHeadless(true);
    Runtime rt;
    ReadyNetwork(rt, 5.0f);
    for (auto _ : state)
        rt.Step(1.0f / 60.0f);
}
BENCHMARK(BM_Ads_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_Ads_FrameWhileShowing(benchmark::State& state) {
    Application::SetHeadless(true);
    Runtime rt;
    // At 1/60 second a step, an ad of a million seconds lasts 60 million frames, so it is still
    // counting down when the measurement ends.
    HouseAdNetwork& ads = ReadyNetwork(rt, 1e6f);
    ads.ShowInterstitial(SdkServices::Get().adSettings().interstitialAdUnitId);
    for (auto _ : state)
        rt.Step(1.0f / 60.0f);
}
BENCHMARK(BM_Ads_FrameWhileShowing)->Unit(benchmark::kMicrosecond);

void BM_Ads_CallbackToSubscribers(benchmark::State& state) {
    Runtime rt;
    SdkCallback<const std::string&, const AdInfo&> callback;
    int heard = 0;
    // The argument sets the number of subscribers; each one raises the same counter, so one Invoke
    // adds 16 when there are 16.
    for (int i = 0; i < state.range(0); ++i)
        callback.Add([&heard](const std::string&, const AdInfo&) { ++heard; });
    const std::string unit = "0123456789abcdef";
    const AdInfo info{unit, AdFormat::Interstitial, "House", "house-1", 0.0};
    for (auto _ : state)
        callback.Invoke(unit, info);
    // Using the total keeps the compiler from dropping the increments as dead work.
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_Ads_CallbackToSubscribers)->Arg(1)->Arg(16)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
