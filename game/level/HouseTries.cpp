/*
 * Keeps a loss count in the player store beside the house it belongs to; reads go through
 * LossesAt, which ignores another house's count.
 */
#include "game/level/HouseTries.h"

#include <algorithm>

#include "engine/storage/PlayerStore.h"

namespace {
int32_t LossesAt(int buildIndex) {
    if (engine::PlayerStore::GetInt(HouseTries::kHouseKey, -1) != buildIndex)
        return 0;
    // A negative stored count reads as 0, which keeps the tries at 1 or more.
    return std::max(0, engine::PlayerStore::GetInt(HouseTries::kLossesKey));
}
}  // namespace

void HouseTries::CountLoss(int buildIndex) {
    const int32_t losses = LossesAt(buildIndex);
    engine::PlayerStore::SetInt(kHouseKey, buildIndex);
    engine::PlayerStore::SetInt(kLossesKey, losses + 1);
}

int32_t HouseTries::FinishWin(int buildIndex) {
    const int32_t tries = LossesAt(buildIndex) + 1;
    engine::PlayerStore::SetInt(kLossesKey, 0);
    return tries;
}

int HouseTries::StarsFor(int32_t tries) {
    // Try 2 gives 4 - 2 = 2 stars; try 6 gives -2, raised to 1.
    return std::clamp(4 - tries, 1, 3);
}

std::string HouseTries::Caption(int32_t tries) {
    switch (tries) {
        case 1:
            return "FIRST TRY!";
        case 2:
            return "2ND TRY";
        case 3:
            return "3RD TRY";
        default:
            return std::to_string(tries) + " TRIES";
    }
}
