#pragma once

#include <cstdint>

// Which break sound a breakable plays; values are stored in scene files.
enum class AudioBreakType : int32_t {
    Wood = 0,
    Glass = 1,
    Metal = 2,
    Ceramic = 3,
    Fortepiano = 4,
    Cushion = 5,
    Bead = 6,
    Dishes = 7,
    Electronic = 8,
    Stone = 9,
    Listwa = 10,
};
