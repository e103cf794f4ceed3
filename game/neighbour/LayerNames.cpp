/*
 * Turns a layer name into its number, accepting "Default" or a whole decimal number from 0 to 31.
 */
#include "game/neighbour/LayerNames.h"

#include <charconv>

int LayerNames::NameToLayer(std::string_view name) {
    if (name == "Default") {
        return 0;
    }
    int layer = -1;
    const char* end = name.data() + name.size();
    const auto [last, error] = std::from_chars(name.data(), end, layer);
    // "8" gives 8, while "8a", "32" and "" give -1.
    if (name.empty() || error != std::errc() || last != end || layer < 0 || layer > 31) {
        return -1;
    }
    return layer;
}
