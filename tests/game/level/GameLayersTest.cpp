#include "game/level/GameLayers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Runtime.h"

namespace {

// The code's layer numbers and the content's layer names come from two places; they must agree.
TEST(GameLayers, TheShippedLayerTableNamesEveryGameLayerAtItsNumber) {
    engine::Runtime rt;
    engine::AssetDatabase::Current().SetRoot(std::filesystem::path(HS_SOURCE_DIR) / "assets");
    struct Row {
        const char* text;
        int layer;
    };
    const Row rows[] = {
        {"Default", GameLayers::Default},
        {"Breakable", GameLayers::Breakable},
        {"Solid", GameLayers::Solid},
        {"Player", GameLayers::Player},
        {"Hidden", GameLayers::Hidden},
        {"Neighbour", GameLayers::Neighbour},
        {"DebrisGuard", GameLayers::DebrisGuard},
        // Older content writes numbers.
        {"9", 9},
        {"31", 31},
        {"32", -1},
        {"-1", -1},
        {"", -1},
        {"Walls", -1},
        {"6 ", -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GameLayers::NameToLayer(row.text), row.layer) << "'" << row.text << "'";
}

}  // namespace
