#pragma once

#include <cstdint>
#include <string>

// Counts the tries at the house being played, in the player store so that quitting between
// tries does not reset it. A loss adds one; the win reads the tries and starts the count over.
class HouseTries {
public:
    // Losses at the house, and the build index of the house they belong to.
    static constexpr const char* kLossesKey = "HouseLosses";
    static constexpr const char* kHouseKey = "HouseLossesAt";

    // A loss at the house with `buildIndex`; losses kept for another house are dropped.
    static void CountLoss(int buildIndex);
    // The tries of the won house (its losses plus this win, at least 1); the count starts over.
    static int32_t FinishWin(int buildIndex);
    // Stars for a win after `tries`: 3 at the first try, 2 at the second, else 1.
    static int StarsFor(int32_t tries);
    // "FIRST TRY!", "2ND TRY", "3RD TRY", "7 TRIES".
    static std::string Caption(int32_t tries);
};
