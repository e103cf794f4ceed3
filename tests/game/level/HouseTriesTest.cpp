/*
 * Checks how losses stored for one house turn into a try count, stars and a caption when that
 * house is won, and when that count starts again.
 */
#include "game/level/HouseTries.h"

#include <gtest/gtest.h>

#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"

namespace {

TEST(HouseTries, TheWinCountsTheLossesAtItsHouseAndStartsOver) {
    struct Row {
        int losses;
        int32_t tries;
        int stars;
        const char* caption;
    };
    // Tries are losses plus one. Stars fall from 3 to 1 and stay there, as 7 tries show.
    for (const Row& row : {Row{0, 1, 3, "FIRST TRY!"}, Row{1, 2, 2, "2ND TRY"},
                           Row{2, 3, 1, "3RD TRY"}, Row{6, 7, 1, "7 TRIES"}}) {
        SCOPED_TRACE(row.losses);
        engine::ScopedPlayerStore store;
        for (int i = 0; i < row.losses; ++i)
            HouseTries::CountLoss(4);
        const int32_t tries = HouseTries::FinishWin(4);
        EXPECT_EQ(tries, row.tries);
        EXPECT_EQ(HouseTries::StarsFor(tries), row.stars);
        EXPECT_EQ(HouseTries::Caption(tries), row.caption);
        EXPECT_EQ(HouseTries::FinishWin(4), 1) << "the next visit starts over";
    }
}

// Losses left at a house that was skipped do not follow the player to the next one.
TEST(HouseTries, LossesAtAnotherHouseDoNotCount) {
    engine::ScopedPlayerStore store;
    HouseTries::CountLoss(2);
    HouseTries::CountLoss(2);
    HouseTries::CountLoss(3);
    // The loss at house 3 replaced the two at house 2, so the count is 1 and not 3.
    EXPECT_EQ(engine::PlayerStore::GetInt(HouseTries::kLossesKey), 1);
    EXPECT_EQ(HouseTries::FinishWin(2), 1);
    engine::PlayerStore::SetInt(HouseTries::kHouseKey, 5);
    engine::PlayerStore::SetInt(HouseTries::kLossesKey, -40);  // a damaged value
    // Taken as it stands, -40 would give -39 tries; a negative count must act as zero losses.
    EXPECT_EQ(HouseTries::FinishWin(5), 1);
}

}  // namespace
