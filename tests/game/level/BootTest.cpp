/*
 * Covers the path from the boot scene to a playable level and the debug ways of jumping to a
 * level. Progress lives in the player store: a saved level must be stored before Boot runs,
 * because the boot scene opens the level named by LevelSave, and reading the keys back shows which
 * were seeded and which were left alone. The jump tests start in level 1, hand text to an input
 * field, trigger the jump and read the active build index only after stepping the runtime. Frame
 * rate and debug flag are static on Application, so the tests that change them put the old value
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/level/Cheat.h"
#include "game/level/FPSLimiter.h"
#include "game/level/Serializator.h"
#include "tests/game/level/LevelWorld.h"

using engine::LogLevel;
using hs_test::LevelWorld;

namespace {

// Runs the boot scene until it has opened a level; returns that level's build index.
int Boot(LevelWorld& world) {
    world.Open(0);
    // Build index 0 is the boot scene itself, so any other active index means a level has opened.
    world.rt.StepUntil([&] { return world.ActiveIndex() != 0; }, 5, LevelWorld::kDt);
    return world.ActiveIndex();
}

TEST(BootTest, FirstStartSeedsProgressAndOpensTheFirstLevel) {
    LevelWorld world;
    EXPECT_EQ(Boot(world), 1);
    EXPECT_EQ(world.Stored("levelTry"), 1);
    EXPECT_EQ(world.Stored("LevelCount"), 1);
    EXPECT_EQ(world.Stored("LevelLoop"), 1);
    EXPECT_TRUE(Initializator::noKalash);
    world.rt.Step(LevelWorld::kDt);
    EXPECT_EQ(world.Stored("LevelSave"), 1);  // the level's first frame
}

TEST(BootTest, SavedLevelOpensAndSeedsKeepStoredValues) {
    LevelWorld world;
    // The values differ from the seed 1 and from each other, so an overwritten or swapped key
    // would show.
    world.Store("LevelSave", 7);
    world.Store("LevelCount", 5);
    world.Store("levelTry", 12);
    world.Store("LevelLoop", 3);
    EXPECT_EQ(Boot(world), 7);
    EXPECT_EQ(world.Stored("LevelCount"), 5);
    EXPECT_EQ(world.Stored("levelTry"), 12);
    EXPECT_EQ(world.Stored("LevelLoop"), 3);
}

TEST(BootTest, SerializatorReadsAndWritesTheSavedLevel) {
    engine::Runtime rt;
    engine::ScopedPlayerStore store;
    auto* serializator = engine::GameObject::Create("S")->AddComponent<Serializator>();
    // Nothing is stored yet, so the missing key reads as 0.
    EXPECT_EQ(serializator->GetLastLevelIndex(), 0);
    serializator->SetLastLevelIndex(6);
    EXPECT_EQ(engine::PlayerStore::GetInt("LevelSave"), 6);
    EXPECT_EQ(serializator->GetLastLevelIndex(), 6);
}

TEST(BootTest, FpsLimiterSetsTheTargetFrameRate) {
    engine::Runtime rt;
    auto* limiter = engine::GameObject::Create("Limiter")->AddComponent<FPSLimiter>();
    // Must be set before the first step, because that is when the limiter applies the value.
    hs_test::SetField(limiter, "_targetFPS", 30);
    const int before = engine::Application::targetFrameRate();
    rt.Step(1.0f / 60.0f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    engine::Application::SetTargetFrameRate(before);
}

// Only an existing level build index is loaded; anything else is refused with a warning.
TEST(CheatTest, LevelGoLoadsOnlyLevelIndices) {
    struct Row {
        const char* text;
        int loads;  // 0: nothing
    };
    // Spaces around the number and a leading plus are accepted. Index 0 is refused because it is
    // the boot scene, and 11 because 10 is the last level here. Trailing characters refuse the
    // whole text, so "3x" does not become 3 nor "2.5" become 2, and 99999999999 does not fit a
    // 32-bit int.
    const Row rows[] = {{"3", 3},  {" 10 ", 10}, {"+2", 2},  {"1", 1},
                        {"", 0},   {"0", 0},     {"11", 0},  {"-1", 0},
                        {"3x", 0}, {"abc", 0},   {"2.5", 0}, {"99999999999", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        LevelWorld world;
        world.Open(1);
        auto* cheat = engine::GameObject::Create("Cheat")->AddComponent<Cheat>();
        cheat->number = engine::GameObject::Create("Number")->AddComponent<engine::InputField>();
        cheat->number->SetText(row.text);
        cheat->LevelGo();
        world.rt.Step(LevelWorld::kDt);
        // For the text "1" the index is 1 with or without a load, so the warning count decides: a
        // refusal would log its own warning beside the loop line.
        if (row.loads != 0) {
            EXPECT_EQ(world.ActiveIndex(), row.loads);
            EXPECT_EQ(world.log.Count(LogLevel::Warning), 1);  // the level's loop line only
        } else {
            EXPECT_EQ(world.ActiveIndex(), 1);
            EXPECT_TRUE(world.log.HasFragment(LogLevel::Warning, "not a level build index"));
        }
    }
}

TEST(CheatTest, LevelGoRefusesIndicesBeyondTheBuildList) {
    LevelWorld world;
    world.Open(1);
    // With two entries the highest valid index is 1, so 2, which the full list accepts, must now
    // be refused.
    engine::SceneManager::SetBuildList({"scenes/Boot.json", "scenes/Level1.json"});
    auto* cheat = engine::GameObject::Create("Cheat")->AddComponent<Cheat>();
    cheat->number = engine::GameObject::Create("Number")->AddComponent<engine::InputField>();
    cheat->number->SetText("2");
    cheat->LevelGo();
    world.rt.Step(LevelWorld::kDt);
    EXPECT_EQ(world.ActiveIndex(), 1);
    EXPECT_TRUE(world.log.HasFragment(LogLevel::Warning, "not a level build index"));
}

// The shipped debug panel: typed through the input system, the button jumps; outside a debug
// build the panel is switched off before anything on it runs.
TEST(CheatTest, TheDebugPanelJumpsToTheTypedLevelInDebugBuildsOnly) {
    const bool debug = engine::Application::isDebugBuild();
    for (bool debugBuild : {true, false}) {
        SCOPED_TRACE(debugBuild ? "debug build" : "release build");
        engine::Application::SetDebugBuild(debugBuild);
        LevelWorld world;
        world.Open(1);
        engine::RenderSystem::Get().UseHeadless(1080, 1920);
        auto& input = world.rt.GetOrAdd<engine::InputSystem>();
        auto& pointer = input.Use<engine::ScriptedPointer>();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::AssetDatabase::SetDefaultRoot(std::filesystem::path(HS_SOURCE_DIR) / "assets");
        world.rt.Step(LevelWorld::kDt);
        // Counted before the panel exists, so the release pass can compare against the level's own
        // targets.
        const size_t hudTargets = engine::UiSystem::Get().raycastTargets().size();
        engine::GameObject* panel = engine::Object::Instantiate(
            engine::AssetDatabase::Current().LoadPrefab("prefabs/ui/CheatPanel.json"));
        world.rt.Step(LevelWorld::kDt);
        if (!debugBuild) {
            EXPECT_FALSE(panel->activeSelf());
            EXPECT_EQ(engine::UiSystem::Get().raycastTargets().size(), hudTargets)
                << "the panel adds no target";
            continue;
        }
        // Taps land where the layout really puts the control, so moving it in the prefab does not
        // break the test.
        auto centreOf = [&](const char* name) {
            engine::GameObject* g = panel->transform()->Find(name)->gameObject();
            return engine::Canvas::RootOf(g)
                ->ScreenRect(*g->GetComponent<engine::RectTransform>())
                .center();
        };
        auto tap = [&](engine::Vector2 at) {
            pointer.Tap(pointer.nextFrame(), at);
            world.rt.StepFrames(2, LevelWorld::kDt);
        };
        tap(centreOf("LevelNumber"));
        input.TypeText("4");
        world.rt.Step(LevelWorld::kDt);
        // The field is still being edited, so its label ends in a bar and differs from the typed
        // digit.
        EXPECT_EQ(
            panel->transform()->Find("LevelNumber/Text")->GetComponent<engine::Text>()->text(),
            "4|");
        tap(centreOf("LevelGo"));
        world.rt.Step(LevelWorld::kDt);
        EXPECT_EQ(world.ActiveIndex(), 4);
    }
    engine::Application::SetDebugBuild(debug);
}

}  // namespace
