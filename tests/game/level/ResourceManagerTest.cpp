/*
 * Checks how the resource manager picks a break sound for a type and that a single manager
 * survives scene changes. Both tests open levels through LevelWorld and reach the manager through
 * its static Instance.
 */
#include <gtest/gtest.h>

#include "tests/game/level/LevelWorld.h"

using hs_test::LevelWorld;

namespace {

TEST(ResourceManagerTest, BreakSoundByType) {
    LevelWorld world;
    world.Open(1);
    const ResourceManager& manager = *ResourceManager::Instance;
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(manager.GetAudioByType(static_cast<AudioBreakType>(i)), world.breakClips[i].get())
            << i;
    }
    const engine::AudioClip* bead = world.resources.Bead.get();
    EXPECT_EQ(manager.GetAudioByType(AudioBreakType::Stone), world.resources.Stone.get());
    EXPECT_EQ(manager.GetAudioByType(AudioBreakType::Listwa), world.resources.Listwa.get());
    // Values outside the range, 11 above and -1 below, fall back to the Bead clip instead of
    // failing.
    EXPECT_EQ(manager.GetAudioByType(static_cast<AudioBreakType>(11)), bead);
    EXPECT_EQ(manager.GetAudioByType(static_cast<AudioBreakType>(-1)), bead);
}

// Every level scene carries a manager: the first one survives, later ones remove themselves.
TEST(ResourceManagerTest, FirstManagerSurvivesSceneLoads) {
    LevelWorld world;
    world.Open(1);
    const engine::Ref<ResourceManager> first = ResourceManager::Instance;
    ASSERT_TRUE(first);
    world.Open(2);
    // The reference was taken before the second load, so it tests that the same object is still
    // alive.
    EXPECT_TRUE(first);
    EXPECT_EQ(ResourceManager::Instance, first);
    EXPECT_EQ(engine::Object::FindObjectsOfType<ResourceManager>().size(), 1u);
}

}  // namespace
