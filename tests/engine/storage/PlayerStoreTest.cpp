/*
 * Checks that the static PlayerStore calls go to whichever store is installed at that moment, and
 * that values written to a folder-backed store can be read back once the folder is reopened. Both
 * tests hold a ScopedPlayerStore first, so the stores they swap in stay inside the test.
 */
#include "engine/storage/PlayerStore.h"

#include <gtest/gtest.h>

#include "engine/storage/ScopedPlayerStore.h"
#include "tests/engine/storage/TempFolder.h"

using engine::IntStore;
using engine::PlayerStore;
using engine::ScopedPlayerStore;
using testkit::TempFolder;

TEST(PlayerStoreTest, FacadeUsesTheInstalledStoreAndScopesRestoreThePrevious) {
    ScopedPlayerStore outer;
    PlayerStore::SetInt("LevelSave", 4);
    {
        ScopedPlayerStore inner;
        EXPECT_EQ(PlayerStore::GetInt("LevelSave"), 0);
        PlayerStore::SetInt("LevelSave", 9);
        EXPECT_EQ(&PlayerStore::Current(), &inner.store());
    }
    EXPECT_EQ(PlayerStore::GetInt("LevelSave"), 4);
    EXPECT_TRUE(PlayerStore::HasKey("LevelSave"));
    EXPECT_TRUE(PlayerStore::DeleteKey("LevelSave"));
    EXPECT_EQ(PlayerStore::GetInt("LevelSave", -1), -1);
    EXPECT_TRUE(PlayerStore::Keys().empty());
}

TEST(PlayerStoreTest, OpenInKeepsProgressInTheFolder) {
    TempFolder dir;
    ScopedPlayerStore scope;
    PlayerStore::OpenIn(dir.path());
    PlayerStore::SetInt("levelTry", 2);
    EXPECT_EQ(PlayerStore::Current().path(), dir / PlayerStore::kFileName);
    // The empty memory store makes this read 0, so the 2 read after reopening must come from the
    // folder.
    PlayerStore::Install(IntStore::InMemory());
    EXPECT_EQ(PlayerStore::GetInt("levelTry"), 0);
    PlayerStore::OpenIn(dir.path(), IntStore::Access::ReadOnly);
    EXPECT_EQ(PlayerStore::GetInt("levelTry"), 2);
}
