// The player journeys of the coverage run, played through the pointer on the shipped houses:
// each ends where the player sees what it promised (the house lost and played again, the rifle
// in hand and the house won, the offer open and declined, the house skipped or resumed), and the
// store and the analytics journal say the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Journey.h"
#include "app/JourneyBook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/EventJournal.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/Text.h"
#include "game/destruction/Breakable.h"
#include "game/level/Initializator.h"
#include "game/level/Level.h"
#include "game/neighbour/RoomContent.h"
#include "game/player/PlayerBehaviour.h"
#include "game/services/AdsTimer.h"
#include "tests/kit/ShippedContent.h"

using engine::PlayerStore;
using Quillfence::GameMeta::Level;

namespace {

// House ads that count down for a second.
engine::AdSettings QuickAds() {
    engine::AdSettings ads = engine::AdSettings::Generate();
    ads.house.interstitialSeconds = 1.0f;
    ads.house.rewardedSeconds = 1.0f;
    ads.house.seed = 1;
    return ads;
}

// A headless game over the shipped content with an in-memory store and journal, and quick
// house ads.
class World {
public:
    World() {
        engine::SdkServices::Get().UseAdSettings(QuickAds());
        engine::SdkServices::Get().UseAnalyticsOutput({});
        AdsTimer::Timer = 0.0f;
        AdsTimer::Finished = false;
        Initializator::noKalash = true;
    }

    // Plays the journey from its house; the step that failed, or empty.
    std::string Play(const std::string& name, int frames = 60 * 60 * 10) {
        const JourneyBook::Entry* entry = JourneyBook::Find(name);
        if (entry == nullptr)
            return "no journey " + name;
        auto& journey =
            rt.GetOrAdd<engine::InputSystem>().Use<Journey>(name, JourneyBook::Steps(name));
        engine::SceneManager::LoadScene(entry->scene);
        rt.StepUntil([&] { return journey.done(); }, frames);
        if (!journey.failure().empty())
            return journey.failure();
        return journey.finished() ? "" : name + ": still under way";
    }

    // Journal lines of this kind and event name.
    int Events(const std::string& name) const {
        int count = 0;
        for (const std::string& line : engine::SdkServices::Get().journal().memoryLines())
            count += line.find("\"name\":\"" + name + "\"") != std::string::npos;
        return count;
    }

    engine::Runtime rt;
    engine::ScopedPlayerStore store;
    kit::ShippedContent content;
};

int CurrentIndex() {
    return engine::SceneManager::GetActiveScene().buildIndex();
}

engine::GameObject* Named(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go != nullptr && go->activeInHierarchy() ? go : nullptr;
}

std::string Label(const char* name) {
    engine::GameObject* go = Named(name);
    auto* text = go != nullptr ? go->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text() : "<no " + std::string(name) + ">";
}

struct Case {
    std::string journey;
    // Arranges what the journey needs before its house loads.
    std::function<void()> before;
    // What the player sees at its end.
    std::function<void(const World&)> check;
    // Tells apart two cases of one journey.
    std::string variant = "";
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.journey;
}

class JourneysTest : public ::testing::TestWithParam<Case> {};

TEST_P(JourneysTest, EndsWhereThePlayerSeesIt) {
    World w;
    if (GetParam().before)
        GetParam().before();
    ASSERT_EQ(w.Play(GetParam().journey), "");
    GetParam().check(w);
}

// Caught, then the same house again: a fresh level with an empty bar.
void CheckRetried(int index) {
    EXPECT_EQ(CurrentIndex(), index);
    ASSERT_NE(Level::CurrentLevel.get(), nullptr);
    EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
    EXPECT_EQ(Label("Percent"), "0%");
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, JourneysTest,
    ::testing::Values(
        // A try counted per attempt; one start report, as the retry is not touched yet.
        Case{"lose-level-line",
             {},
             [](const World& w) {
                 CheckRetried(1);
                 EXPECT_EQ(PlayerStore::GetInt("levelTry"), 2);
                 EXPECT_EQ(w.Events("level_start"), 1);
             }},
        Case{"lose-entity-line",
             {},
             [](const World& w) {
                 CheckRetried(5);
                 // The entity line counts a try at its first decisive touch.
                 EXPECT_EQ(PlayerStore::GetInt("levelTry"), 1);
                 EXPECT_EQ(w.Events("level_start"), 1);
             }},
        // The rifle's shots break the furniture: the house is won and left for the next.
        Case{"rifle",
             {},
             [](const World& w) {
                 EXPECT_EQ(CurrentIndex(), 3);
                 EXPECT_EQ(PlayerStore::GetInt("LevelSave"), 3);
                 EXPECT_EQ(w.Events("level_finish"), 1);
             }},
        // The gate was about to open when the rifle was bought; the retry after the catch
        // plays the same house with the bat, and no interstitial was waiting at that exit.
        Case{"rifle-caught", [] { AdsTimer::Timer = AdsTimer::kInterval - 1.0f; },
             [](const World&) {
                 CheckRetried(2);
                 EXPECT_NE(Named("Player"), nullptr);
                 EXPECT_EQ(Named("Shoot Player"), nullptr);
                 EXPECT_FALSE(AdsTimer::Finished);
             }},
        // Every door and drawer broken, the cupboard announces it once: the colliders that took
        // the blows go, the frame stays without its outline, and the house plays on.
        Case{"cupboard",
             {},
             [](const World&) {
                 EXPECT_EQ(CurrentIndex(), 1);
                 ASSERT_NE(Named("Cupboard"), nullptr);
                 const engine::Transform* frame = Named("Cupboard")->transform()->Find("Frame");
                 ASSERT_NE(frame, nullptr);
                 EXPECT_EQ(frame->GetComponent<engine::MeshRenderer>()->sharedMaterials().size(),
                           1u);
                 EXPECT_EQ(engine::GameObject::Find("Door adapter"), nullptr);
                 EXPECT_EQ(engine::GameObject::Find("Body adapter"), nullptr);
                 EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
             }},
        // The lamp's pieces lie on the floor and its room no longer switches it: the room
        // dropped it from its furniture the moment it was smashed.
        Case{"lamp",
             {},
             [](const World&) {
                 EXPECT_EQ(CurrentIndex(), 5);
                 const engine::GameObject* lamp = engine::GameObject::Find("Lamp");
                 ASSERT_NE(lamp, nullptr);
                 EXPECT_EQ(lamp->transform()->childCount(), 0);
                 const auto* breakable = lamp->GetComponent<Quillfence::Environment::Breakable>();
                 for (const RoomContent* room : engine::Object::FindObjectsOfType<RoomContent>())
                     for (const auto& item : room->Content())
                         EXPECT_NE(item.get(), breakable) << room->gameObject()->name();
                 EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
             }},
        // Declined, the offer gives the bar back and play goes on.
        Case{"booster-in-play",
             {},
             [](const World&) {
                 EXPECT_EQ(CurrentIndex(), 1);
                 EXPECT_NE(Named("Progress"), nullptr);
                 EXPECT_NE(Label("Percent").find('%'), std::string::npos);
                 EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
             }},
        // The switches are kept for the next start; the house plays on.
        Case{"pause",
             {},
             [](const World&) {
                 EXPECT_EQ(CurrentIndex(), 2);
                 for (const char* key : {"SettingsSound", "SettingsMusic", "SettingsVibration"})
                     EXPECT_EQ(PlayerStore::GetInt(key, 1), 0) << key;
                 EXPECT_GT(engine::Time::timeScale(), 0.0f);
                 EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
             }},
        // The joystick player ignored the panel's taps and walks again once it is closed.
        Case{"pause-entity-line",
             {},
             [](const World&) {
                 EXPECT_EQ(CurrentIndex(), 5);
                 EXPECT_EQ(PlayerStore::GetInt("SettingsSound", 1), 0);
                 const auto* player = engine::Object::FindObjectOfType<PlayerBehaviour>();
                 ASSERT_NE(player, nullptr);
                 EXPECT_FALSE(player->IsInputBlocked());
                 EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
             }},
        Case{"skip", [] { PlayerStore::SetInt("LevelCount", 1); },
             [](const World& w) {
                 EXPECT_EQ(CurrentIndex(), 2);
                 EXPECT_EQ(PlayerStore::GetInt("LevelSave"), 2);
                 // Skipping wins nothing.
                 EXPECT_EQ(PlayerStore::GetInt("LevelCount"), 1);
                 EXPECT_EQ(w.Events("level_finish"), 1);
             }},
        // On a network that fails its first loads and its first show, the player taps again
        // until the skip goes through.
        Case{"skip",
             [] {
                 engine::AdSettings ads = QuickAds();
                 ads.house.failLoads = 2;
                 ads.house.failDisplays = 1;
                 engine::SdkServices::Get().UseAdSettings(ads);
             },
             [](const World& w) {
                 EXPECT_EQ(CurrentIndex(), 2);
                 EXPECT_EQ(w.Events("level_finish"), 1);
             },
             "-on-a-flaky-network"},
        Case{"hide",
             {},
             [](const World&) {
                 const auto* player = engine::Object::FindObjectOfType<PlayerBehaviour>();
                 ASSERT_NE(player, nullptr);
                 EXPECT_FALSE(player->IsHiding());
                 EXPECT_FALSE(player->IsInputBlocked());
                 EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
             }},
        // Hidden, the player is lost from sight: the neighbour searches, gives up and walks his
        // round again, and the player comes out unharmed.
        Case{"hide-from-neighbour",
             {},
             [](const World&) {
                 const auto* player = engine::Object::FindObjectOfType<PlayerBehaviour>();
                 ASSERT_NE(player, nullptr);
                 EXPECT_FALSE(player->IsHiding());
                 EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
             }},
        Case{"interstitial",
             {},
             [](const World&) {
                 EXPECT_EQ(CurrentIndex(), 1);
                 // The dismissed ad closes the gate for another 30 seconds of play.
                 EXPECT_FALSE(AdsTimer::Finished);
                 EXPECT_LT(AdsTimer::Timer, 1.0f);
             }},
        // The interstitial fails to show: the house stays, and the next press starts it over
        // without an ad, the gate still open.
        Case{"restart-again",
             [] {
                 engine::AdSettings ads = QuickAds();
                 ads.house.failDisplays = 1;
                 engine::SdkServices::Get().UseAdSettings(ads);
             },
             [](const World&) {
                 EXPECT_EQ(CurrentIndex(), 1);
                 EXPECT_TRUE(AdsTimer::Finished);
                 EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
             }},
        // The panel shows in debug builds only; the house typed is the one that loads.
        Case{"cheat", [] { engine::Application::SetDebugBuild(true); },
             [](const World&) {
                 EXPECT_EQ(CurrentIndex(), 4);
                 EXPECT_FALSE(Level::CurrentLevel->IsGameEnded());
             }},
        // The tester's ad controls leave the bat player on a fresh start of the same house, the
        // gate still open: the restart did not pass it.
        Case{"cheat-ads", [] { engine::Application::SetDebugBuild(true); },
             [](const World&) {
                 CheckRetried(1);
                 EXPECT_NE(Named("Player"), nullptr);
                 EXPECT_EQ(Named("Shoot Player"), nullptr);
                 EXPECT_TRUE(AdsTimer::Finished);
             }},
        Case{"resume",
             [] {
                 PlayerStore::SetInt("LevelSave", 4);
                 PlayerStore::SetInt("LevelCount", 4);
             },
             [](const World&) {
                 EXPECT_EQ(CurrentIndex(), 4);
                 EXPECT_EQ(PlayerStore::GetInt("LevelCount"), 4);
             }}),
    [](const ::testing::TestParamInfo<Case>& param) {
        std::string name;
        for (char c : param.param.journey + param.param.variant)
            name += c == '-' ? '_' : c;
        return name;
    });

}  // namespace
