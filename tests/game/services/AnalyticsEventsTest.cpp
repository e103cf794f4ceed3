/*
 * Plays through level scenes and compares the analytics events that reach the services. Most tests
 * read them back from a journal with one JSON document per line, which the world is given as its
 * output file. Progress counters are seeded in the player store before the scene opens, because
 * the events carry those stored values. The last test swaps in an app-events service that fails to
 * start and inspects what it received.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/AppEvents.h"
#include "engine/sdk/HouseAdNetwork.h"
#include "engine/sdk/LocalAppEvents.h"
#include "engine/sdk/SdkServices.h"
#include "tests/game/ui/HudWorld.h"

namespace {

using hud_test::HudWorld;
using hud_test::LevelScene;
using json = nlohmann::ordered_json;

/// The events of the journal ("kind": "event"), each as {service, name, params}.
json Events(const std::filesystem::path& file) {
    // Entries of other kinds, such as activations, are left out, so indexes and sizes in the tests
    // count events alone. The order of the journal is kept.
    json out = json::array();
    for (const auto& line : hud_test::ReadLines(file)) {
        const json j = json::parse(line);
        if (j["kind"] == "event")
            out.push_back(
                {{"service", j["service"]}, {"name", j["name"]}, {"params", j["params"]}});
    }
    return out;
}

// A literal 0 selects this overload, because int is an exact match while the text overload would
// need a null pointer conversion.
json Param(const char* key, int value) {
    return {{"key", key}, {"type", "int"}, {"value", value}};
}
json Param(const char* key, const char* value) {
    return {{"key", key}, {"type", "string"}, {"value", value}};
}

class Analytics : public ::testing::Test {
protected:
    /// What the first touch of a level sends (the player mover): the stored progress.
    void FirstTouch(const std::string& levelName) {
        // The handler instance exists only once a level has been opened. LevelStart comes first,
        // which puts the app event ahead of the analytics event in the journal.
        AnalyticsEventsHandler& handler = *AnalyticsEventsHandler::instance;
        handler.LevelStart(HudWorld::Stored("levelTry"));
        handler.SendEventStart(HudWorld::Stored("LevelCount"), levelName,
                               HudWorld::Stored("levelTry"), HudWorld::Stored("LevelLoop"));
    }
    std::filesystem::path file() const { return folder / "analytics.jsonl"; }

    // Must stay above the world, whose initialiser calls file() and so needs the folder to exist
    // already.
    hud_test::TempFolder folder;
    HudWorld world{file()};
};

TEST_F(Analytics, TheFirstStartAfterInstallation) {
    // Seeded by the boot scene; the player mover counted this try.
    HudWorld::Store("levelTry", 2);
    HudWorld::Store("LevelCount", 1);
    HudWorld::Store("LevelLoop", 1);
    world.Open(1);
    FirstTouch("Kitchen");
    // The stored levelTry of 2 appears twice: as the text "2" in Start and as the number 2 in
    // level_count. The stored LevelCount of 1 goes to level_number instead, so the two are easily
    // mixed up.
    EXPECT_EQ(Events(file()), json::parse(R"([
        {"service": "app_events", "name": "Level Started",
         "params": [{"key": "Start", "type": "string", "value": "2"}]},
        {"service": "analytics", "name": "level_start",
         "params": [{"key": "level_number", "type": "int", "value": 1},
                    {"key": "level_name", "type": "string", "value": "Kitchen"},
                    {"key": "level_count", "type": "int", "value": 2},
                    {"key": "level_loop", "type": "int", "value": 1}]}])"));
}

TEST_F(Analytics, WinningAndContinuingThroughTheGateShowsTheAdThenReportsTheFinish) {
    HudWorld::Store("levelTry", 2);
    HudWorld::Store("LevelCount", 1);
    HudWorld::Store("LevelLoop", 1);
    LevelScene s = world.Open(1);
    // Casting to a reference throws if another network is installed, so the test stops here
    // instead of checking the wrong one.
    auto& ads = dynamic_cast<engine::HouseAdNetwork&>(engine::SdkServices::Get().ads());
    FirstTouch("Level1");
    AdsTimer::Timer = 30.0f;
    world.Step(4);  // the gate opens and the house interstitial loads
    ASSERT_TRUE(AdsTimer::Finished);
    ASSERT_TRUE(s.ads->IsInterstitialReady());

    s.recorder->OnBrokeAll.Invoke();
    ASSERT_TRUE(s.level->HeroIsWin());
    s.next->Press();
    world.Step(1);
    EXPECT_TRUE(ads.isShowing());
    world.Step(6);  // 1.5 s of the 2 s ad
    EXPECT_TRUE(ads.isShowing());
    EXPECT_EQ(world.ActiveIndex(), 1);
    // These two are the start events from FirstTouch. The finish must wait until the ad has
    // closed, although the win and the press are already past.
    EXPECT_EQ(Events(file()).size(), 2u) << "nothing finished yet";

    EXPECT_TRUE(world.StepUntil([&] { return world.ActiveIndex() == 2; }, 4.0f));
    const json events = Events(file());
    ASSERT_EQ(events.size(), 4u);
    // Events 0 and 1 are the start pair, so the finish is number 2 and the app event follows as
    // number 3.
    const json finish = events[2];
    EXPECT_EQ(finish["service"], "analytics");
    EXPECT_EQ(finish["name"], "level_finish");
    ASSERT_EQ(finish["params"].size(), 6u);
    // LevelCount was seeded as 1, and the finish reports 2 after the win.
    EXPECT_EQ(finish["params"][0], Param("level_number", 2));
    EXPECT_EQ(finish["params"][1], Param("level_name", "Level1"));
    EXPECT_EQ(finish["params"][2], Param("level_count", 2));
    EXPECT_EQ(finish["params"][3], Param("level_loop", 0));
    EXPECT_EQ(finish["params"][4], Param("result", "win"));
    EXPECT_EQ(finish["params"][5]["key"], "time");
    EXPECT_EQ(finish["params"][5]["type"], "int");
    // The played time depends on how many frames were stepped, so only its type and a minimum of
    // one whole second are checked.
    EXPECT_GE(finish["params"][5]["value"].get<int>(), 1);
    // The name is matched letter by letter, so its spelling here has to equal what the handler
    // sends.
    EXPECT_EQ(events[3], json::parse(R"({"service": "app_events", "name": "Level Complite",
        "params": [{"key": "EndLvl", "type": "string", "value": "2"}]})"));
    for (const auto& line : world.log.lines())
        EXPECT_EQ(line.message.find(hud_test::TestAdSettings().sdkKey), std::string::npos);
}

TEST_F(Analytics, TheLoseEventCarriesItsCountAsText) {
    world.Open(1);
    AnalyticsEventsHandler::instance->Dead(4);
    EXPECT_EQ(Events(file()), json::parse(R"([{"service": "app_events", "name": "Lose Level",
        "params": [{"key": "Lose", "type": "string", "value": "4"}]}])"));
    // An event without a sum leaves the key out altogether; a null value would still fail this
    // check.
    EXPECT_FALSE(json::parse(hud_test::ReadLines(file()).back()).contains("value_to_sum"));
}

TEST_F(Analytics, TheAppIsActivatedInEveryLevelScene) {
    world.Open(1);
    world.Open(2);
    // Reads the raw lines because Events() drops activations. One is expected for each of the two
    // opened scenes.
    int activations = 0;
    for (const auto& line : hud_test::ReadLines(file()))
        activations += json::parse(line)["kind"] == "activation" ? 1 : 0;
    EXPECT_EQ(activations, 2);
}

TEST_F(Analytics, WhileTheAppEventsServiceCoversTheGameItIsPaused) {
    world.Open(1);
    auto& appEvents = dynamic_cast<engine::LocalAppEvents&>(engine::SdkServices::Get().appEvents());
    appEvents.SetGameShown(false);
    world.Step(1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Taken after the frame in which the time scale became zero, so the next 20 frames (5 s of
    // stepping) must leave it unchanged.
    const float gate = AdsTimer::Timer;
    world.Step(20);
    EXPECT_EQ(AdsTimer::Timer, gate) << "the interstitial gate's clock stops too";
    appEvents.SetGameShown(true);
    world.Step(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

/// An app-events service that never starts and keeps what it is given.
class BrokenAppEvents final : public engine::AppEvents {
public:
    bool isInitialized() const override { return false; }
    // Reports completion although isInitialized() stays false, so the caller can learn of the
    // failure only by asking after the callback.
    void Init(std::function<void()> done, std::function<void(bool)>) override { done(); }
    void ActivateApp() override { ++activations; }
    void LogAppEvent(const std::string& name, std::optional<float>,
                     const engine::AnalyticsParams&) override {
        names.push_back(name);
    }
    int activations = 0;
    std::vector<std::string> names;
};

TEST_F(Analytics, AFailedStartIsLoggedAndEventsStillGoToTheService) {
    auto broken = std::make_unique<BrokenAppEvents>();
    BrokenAppEvents* events = broken.get();
    // Installed before the scene opens, because opening a level is what starts the service. The
    // raw pointer kept above stays usable while SdkServices owns the object.
    engine::SdkServices::Get().InstallAppEvents(std::move(broken));
    world.Open(1);
    EXPECT_TRUE(world.log.Has(engine::LogLevel::Error, "Failed to Initialize the App Events SDK"));
    EXPECT_EQ(events->activations, 0);
    // A failed start holds back the activation but not the events: the name still arrives at the
    // service.
    AnalyticsEventsHandler::instance->EndLevel(3);
    EXPECT_EQ(events->names, std::vector<std::string>{"Level Complite"});
}

}  // namespace
