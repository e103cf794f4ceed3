#pragma once

#include <optional>
#include <vector>

#include "app/bot/Plan.h"
#include "app/bot/Planar.h"

namespace bot {

/// Where the player goes when the neighbour would see him: an invisible zone, where his eye
/// passes over the player, or failing that a spot he will not look at.
class HidingPlaces {
public:
    /// Takes the house's invisible zones (those on moving bodies left out).
    HidingPlaces();

    /// Whether `p` lies well inside an invisible zone.
    bool InZone(const engine::Vector3& p) const;
    /// The nearest zone within reach, the way there safe if it can be.
    std::optional<Plan> Hide(const engine::Vector3& player, const Situation& s) const;
    /// A reachable spot where he will not see the player from arrival to the end of the
    /// forecast, as far from him as can be had for the walk; failing that, the farthest. A
    /// flight under way (`current`, walked up to `corner`) is kept while it is as good. None
    /// when there is nowhere to go.
    std::optional<Plan> Flee(const engine::Vector3& player, const Situation& s, const Plan& current,
                             size_t corner) const;

private:
    std::vector<Box> zones_;
};

}  // namespace bot
