#pragma once

#include <string_view>

// Physics layers by name. The engine keeps layers as numbers only: "Default" is layer 0 and
// every other layer is written as its number ("8").
struct LayerNames {
    LayerNames() = delete;

    // The layer `name` stands for, or -1 when it names none.
    static int NameToLayer(std::string_view name);
};
