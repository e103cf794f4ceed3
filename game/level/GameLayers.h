#pragma once

#include <string_view>

// The physics layers of the game's content, at the numbers the project's layer table
// (assets/settings/Layers.json) gives their names.
struct GameLayers {
    GameLayers() = delete;

    // Everything else; an entity moves here at its death, out of every layer-masked search.
    static constexpr int Default = 0;
    // Breakable furniture while alive: the furniture searches and the camera's shrink use it.
    static constexpr int Breakable = 6;
    // Walls, floors, stairs and windows: they stop rifle bullets and hide what lies behind.
    static constexpr int Solid = 7;
    // The joystick player.
    static constexpr int Player = 8;
    // The joystick player while he hides.
    static constexpr int Hidden = 9;
    // The neighbour of the joystick houses.
    static constexpr int Neighbour = 10;
    // The tall invisible walls that keep debris inside the house.
    static constexpr int DebrisGuard = 11;

    // The mask of one layer, for physics queries.
    static constexpr int Mask(int layer) { return 1 << layer; }

    // The layer a designer's text names: a name of the project's layer table, or a whole
    // number 0..31 as older content writes it; -1 when it names none.
    static int NameToLayer(std::string_view name);
};

// The tags the game's code looks for.
struct GameTags {
    GameTags() = delete;

    static constexpr const char* Player = "Player";
    static constexpr const char* InvisibleZone = "InvisibleZone";
    static constexpr const char* Hideable = "Hideable";
    static constexpr const char* Reward = "Reward";
    static constexpr const char* Weapon = "Weapon";
    static constexpr const char* Finish = "Finish";
    static constexpr const char* Stairs = "Stairs";
    static constexpr const char* Floor = "Flor";
    static constexpr const char* Wall = "Wall";
    static constexpr const char* Timer = "Timer";
};
