/*
 * Resolves a layer from text, trying a whole number before the project's layer table.
 */
#include "game/level/GameLayers.h"

#include <charconv>

#include "engine/assets/AssetDatabase.h"

int GameLayers::NameToLayer(std::string_view name) {
    int layer = -1;
    const char* end = name.data() + name.size();
    const auto [last, error] = std::from_chars(name.data(), end, layer);
    // "12" gives 12, "32" gives -1 without a lookup, "7a" goes to the table.
    if (!name.empty() && error == std::errc() && last == end)
        return layer >= 0 && layer <= 31 ? layer : -1;
    return engine::AssetDatabase::Current().NameToLayer(name);
}
