// What the bot's planners hand back, and what they plan with.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"

class BreakableObject;

namespace bot {

class HidingPlaces;
class HouseRoutes;
class NeighbourForecast;
class Random;

/// Where the player is headed and why.
struct Goal {
    enum class Kind { None, Furniture, Hide, Flee, Pickup } kind = Kind::None;
    engine::Vector3 point;
    const BreakableObject* piece = nullptr;
    /// For furniture: how close to `point` the player swings.
    float reach = 0.0f;
};

/// A goal and the corners of the way there, starting where the player stands.
struct Plan {
    Goal goal;
    std::vector<engine::Vector3> route;
};

/// The house, the neighbour's forecast and the player's pace, as of one plan.
struct Situation {
    const HouseRoutes& routes;
    const NeighbourForecast& neighbour;
    const HidingPlaces& hiding;
    /// The player's top speed, metres per second.
    float playerSpeed;
    Random& random;

    /// Whether walking `route` and then standing `stay` seconds at its end keeps the player
    /// out of the neighbour's sight.
    bool Safe(const std::vector<engine::Vector3>& route, float stay) const;
};

}  // namespace bot
