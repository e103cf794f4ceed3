/*
 * Brings up the ad network and the app-events service when the component is created, then turns
 * level progress into reports. Two separate channels carry them: the SendEvent methods go to the
 * analytics service with typed parameters, while LevelStart, EndLevel and Dead go to app events
 * with one text parameter. The reporting methods read no member state, but Awake should have run
 * first, since it is what starts app events.
 */
#include "game/services/AnalyticsEventsHandler.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AnalyticsParams.h"
#include "engine/sdk/AppEvents.h"
#include "engine/sdk/SdkServices.h"

engine::Ref<AnalyticsEventsHandler> AnalyticsEventsHandler::instance;

HS_DEFINE(AnalyticsEventsHandler, "AnalyticsEventsHandler") {
    c.Method("LevelStart", &AnalyticsEventsHandler::LevelStart)
        .Method("EndLevel", &AnalyticsEventsHandler::EndLevel)
        .Method("Dead", &AnalyticsEventsHandler::Dead);
}

void AnalyticsEventsHandler::Awake() {
    engine::SdkServices& sdk = engine::SdkServices::Get();
    engine::AdNetwork& ads = sdk.ads();
    // The key is set before InitializeSdk, so that the network starts with it in place.
    ads.SetSdkKey(sdk.adSettings().sdkKey);
    ads.InitializeSdk();
    instance = this;
    engine::AppEvents& appEvents = sdk.appEvents();
    // If app events are already running, only activation is needed. Otherwise Init gets two static
    // functions, which do not depend on a live handler, and activation waits for InitCallback.
    if (appEvents.isInitialized()) {
        appEvents.ActivateApp();
    } else {
        appEvents.Init(&AnalyticsEventsHandler::InitCallback, &AnalyticsEventsHandler::OnHideGame);
    }
}

void AnalyticsEventsHandler::InitCallback() {
    engine::AppEvents& appEvents = engine::SdkServices::Get().appEvents();
    if (appEvents.isInitialized()) {
        appEvents.ActivateApp();
    } else {
        engine::Log::Error("Failed to Initialize the App Events SDK");
    }
}

// The argument is true when the game is visible again. Returning sets the scale to exactly 1,
// whatever it was before the pause.
void AnalyticsEventsHandler::OnHideGame(bool isGameShown) {
    engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void AnalyticsEventsHandler::SendEventStart(int32_t level_number, const std::string& level_name,
                                            int32_t level_count, int32_t level_loop) {
    engine::AnalyticsParams params;
    params.Add("level_number", level_number)
        .Add("level_name", level_name)
        .Add("level_count", level_count)
        .Add("level_loop", level_loop);
    engine::SdkServices::Get().analytics().ReportEvent("level_start", params);
}

// Repeats the four keys of "level_start" so that a finish can be matched with its start, then adds
// the outcome and the time.
void AnalyticsEventsHandler::SendEventEnd(int32_t level_number, const std::string& level_name,
                                          int32_t level_count, int32_t level_loop,
                                          const std::string& result, int32_t time) {
    engine::AnalyticsParams params;
    params.Add("level_number", level_number)
        .Add("level_name", level_name)
        .Add("level_count", level_count)
        .Add("level_loop", level_loop)
        .Add("result", result)
        .Add("time", time);
    engine::SdkServices::Get().analytics().ReportEvent("level_finish", params);
}

// The number travels as text, so 7 is sent as "7", whereas the SendEvent methods pass integers.
void AnalyticsEventsHandler::LevelStart(int32_t start) {
    engine::SdkServices::Get().appEvents().LogAppEvent(
        "Level Started", std::nullopt,
        engine::AnalyticsParams().Add("Start", std::to_string(start)));
}

void AnalyticsEventsHandler::EndLevel(int32_t end) {
    engine::SdkServices::Get().appEvents().LogAppEvent(
        "Level Complite", std::nullopt,
        engine::AnalyticsParams().Add("EndLvl", std::to_string(end)));
}

void AnalyticsEventsHandler::Dead(int32_t dead) {
    engine::SdkServices::Get().appEvents().LogAppEvent(
        "Lose Level", std::nullopt, engine::AnalyticsParams().Add("Lose", std::to_string(dead)));
}
