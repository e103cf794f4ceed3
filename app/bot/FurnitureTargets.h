#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "app/bot/Plan.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

class BreakableObject;

namespace bot {

/// The counted furniture of a house and which piece to smash next: the nearest standing one on
/// the lowest floor whose way there and stand beside it the neighbour will not see, by a spot
/// off the straight way when that one is watched.
class FurnitureTargets {
public:
    /// Tuning, in metres and seconds.
    struct Settings {
        /// How much farther than a piece's own half-width (from its pivot) the player stops
        /// walking and swings; pieces without a box of their own use `reach`.
        float reachBeyond = 0.45f;
        float reach = 1.35f;
        /// Seconds a piece needs per point of health, for the stand beside it; without
        /// `knowsHealth`, each piece is taken to need `guessedStay`.
        float secondsPerHit = 1.0f;
        bool knowsHealth = true;
        float guessedStay = 2.5f;
    };

    /// What Choose picked: the plan, and whether it goes the long way round because the
    /// straight way was watched.
    struct Choice {
        Plan plan;
        bool detour;
    };

    /// Takes the house's counted pieces. On a try after the first (`random` given), each
    /// piece's way counts some metres longer, so that the pieces come in another order.
    FurnitureTargets(Settings settings, Random* random);

    /// Whether `piece` still stands: in play, on the layer it stood on at the start, alive.
    bool Standing(const BreakableObject* piece) const;
    /// Counted pieces still standing.
    int standing() const;

    /// The next piece and the way there, or none that is safe. `current` is the plan under way,
    /// walked up to `corner`, and `detour` whether it goes the long way round.
    std::optional<Choice> Choose(const engine::Vector3& player, float time, const Situation& s,
                                 const Plan& current, size_t corner, bool detour);
    /// Leaves `piece` alone until `until`.
    void Skip(const BreakableObject* piece, float until);
    /// Forgets the pieces left alone until `time` or before.
    void Forget(float time);

private:
    /// Where the player stands to smash a piece: within `reach` of `at`; in line, he walks the
    /// last stretch from `approach` so that he faces the piece.
    struct Stand {
        engine::Vector3 at;
        engine::Vector3 approach;
        float reach;
        bool inLine;
    };
    struct Skipped {
        const BreakableObject* piece;
        float until;
    };

    /// Planar distance from a piece's pivot at which the player stands to smash it.
    float ReachOf(const BreakableObject& piece) const;
    Stand StandFor(const BreakableObject& piece) const;
    /// Seconds the player expects to stand beside `piece`.
    float StayAt(const BreakableObject& piece) const;
    std::vector<engine::Vector3> RouteTo(const HouseRoutes& routes, const engine::Vector3& from,
                                         const Stand& stand, float& length) const;
    /// A safe route to `stand` by way of a spot off the straight one, or none; `length` is its
    /// length.
    std::vector<engine::Vector3> Detour(const engine::Vector3& player, const Stand& stand,
                                        float stay, const Situation& s, float& length) const;

    Settings settings_;
    struct Piece {
        engine::Ref<BreakableObject> object;
        int layer;
    };
    std::vector<Piece> pieces_;
    std::vector<Skipped> skipped_;
    /// Metres added to each piece's route on a later try.
    std::unordered_map<const BreakableObject*, float> bias_;
};

}  // namespace bot
