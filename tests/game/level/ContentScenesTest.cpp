/*
 * Plays the real scene files instead of built ones. Setup reads the build list, registers its
 * scenes and installs the loader that turns the files into objects. Each test then boots from
 * index 0 and inspects stored progress and the log, where a single error fails it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/EntityStats.h"
#include "game/level/Level.h"

namespace fs = std::filesystem;

namespace {

// The shipped boot scene and build list, played headless from build index 0.
class ContentScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path assets = fs::path(HS_SOURCE_DIR) / "assets";
        const nlohmann::json list =
            nlohmann::json::parse(std::ifstream(assets / "build_list.json"));
        std::vector<std::string> scenes;
        for (const auto& path : list.at("scenes")) {
            // Paths in the list are relative to the assets folder. Joining them here makes the
            // test independent of the working directory.
            scenes.push_back((assets / path.get<std::string>()).string());
        }
        // The boot scene at index 0 and ten levels after it.
        ASSERT_EQ(scenes.size(), 11u);
        engine::SceneManager::SetBuildList(scenes);
        engine::AssetDatabase::SetDefaultRoot(assets);
        engine::AssetDatabase::InstallSceneLoader();
    }
    // The loader is static, so it would otherwise stay installed for tests that run later.
    void TearDown() override { engine::SceneManager::SetSceneLoader({}); }

    int Boot() {
        engine::SceneManager::LoadScene(0);
        rt.StepUntil([] { return engine::SceneManager::GetActiveScene().buildIndex() > 0; }, 5);
        // LevelSave and the counted try are written during this frame, so the checks need it.
        rt.Step(1.0f / 60.0f);  // the level's first frame
        return engine::SceneManager::GetActiveScene().buildIndex();
    }

    engine::Runtime rt;
    engine::ScopedPlayerStore store;
    engine::LogCapture log;
};

TEST_F(ContentScenesTest, FirstBootSeedsProgressAndOpensLevelOne) {
    EXPECT_EQ(Boot(), 1);
    for (const char* key : {"LevelCount", "LevelLoop", "LevelSave"}) {
        EXPECT_EQ(engine::PlayerStore::GetInt(key), 1) << key;
    }
    // Seeded with 1, then the player's first frame counts this try.
    EXPECT_EQ(engine::PlayerStore::GetInt("levelTry"), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Breaking every counted piece of the test level wins it and saves the next level.
TEST_F(ContentScenesTest, TestLevelIsWonByBreakingItsFurniture) {
    ASSERT_EQ(Boot(), 1);
    auto* level = Quillfence::GameMeta::Level::CurrentLevel.get();
    ASSERT_NE(level, nullptr);
    // No frame is stepped while these pointers are in use.
    const std::vector<BreakableObject*> breakables =
        engine::Object::FindObjectsOfType<BreakableObject>();
    ASSERT_FALSE(breakables.empty());
    for (BreakableObject* b : breakables) {
        // Damage goes in one point at a time until the piece is dead, so its starting health does
        // not matter.
        while (!b->Stats()->IsDead()) {
            b->Stats()->TakeDamage(AttackInfo(nullptr, 1));
        }
    }
    // The win is settled inside the last hit: no frame runs between the damage and these checks,
    // and LevelSave has already gone from 1 to 2.
    EXPECT_TRUE(level->HeroIsWin());
    EXPECT_GT(level->LevelDamage, 0);
    EXPECT_EQ(engine::PlayerStore::GetInt("LevelSave"), 2);
    EXPECT_EQ(engine::PlayerStore::GetInt("LevelCount"), 2);
    EXPECT_NE(engine::GameObject::Find("Win"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
