#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "app/bot/Plan.h"
#include "app/bot/Planar.h"
#include "app/bot/Random.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class NavMeshData;
class Scene;
}  // namespace engine

namespace bot {
class FurnitureTargets;
class HidingPlaces;
class HouseRoutes;
class NeighbourForecast;
struct NeighbourMemory;
}  // namespace bot

/// The autoplay bot's brain for one level scene: it heads for the nearest standing counted
/// furniture along the house's walkable mesh and keeps out of the neighbour's sight. It foresees
/// the neighbour a few seconds ahead and never plans a route or a stand where he would take in
/// the player: when the straight way is watched it goes round by a spot he will not see, and
/// when it cannot help being seen it hides in an invisible zone or runs to where he will not
/// look. On one floor it keeps off the stairs. It reads the scene and never changes it.
///
/// The normal bot foresees him from his designer settings (his patrol, or his agent's path).
/// A newcomer knows only what the screen shows: the sight zone drawn in front of him, the
/// furniture, where he stands, and what it has watched him do so far.
class Bot {
public:
    /// Tuning, in metres and seconds.
    struct Settings {
        /// How far ahead the player's own position is checked against the forecast.
        float lookAhead = 1.5f;
        /// Seconds between route plans.
        float replanInterval = 0.25f;
        /// A walk that gains less than this in `stuckTime` gives up on its goal for a while.
        float stuckDistance = 0.4f;
        float stuckTime = 2.0f;
        /// How long a goal the player got stuck on is left alone, and how long he walks
        /// another way to get free.
        float giveUpTime = 8.0f;
        float escapeTime = 0.6f;
        /// A player sent on his way who has not moved for this long, through every way out
        /// tried meanwhile, is held fast for good.
        float heldTime = 12.0f;
        /// A piece in reach that takes no hit for this long is walked away from and back to,
        /// so that the strike meets it anew.
        float hitWait = 1.2f;
        float backOffTime = 0.4f;
    };

    /// Finds the level's characters and furniture in `scene` and bakes the mesh. `attempt`
    /// counts the tries at this level, from 1: later ones vary the order of the pieces. With
    /// `newcomer`, the bot plays as a newcomer who remembers there what it saw of the
    /// neighbour (kept by the caller across tries at the same house).
    explicit Bot(engine::Scene& scene, int attempt = 1, bot::NeighbourMemory* newcomer = nullptr);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    /// False when the scene gave no walkable mesh; the bot then walks straight at its goals.
    bool hasMesh() const;

    /// The walkable mesh of the house in `scene` as it stands now (see bot::HouseRoutes::Bake).
    static std::unique_ptr<engine::NavMeshData> BakeHouse(
        engine::Scene& scene, const std::vector<bot::Box>& keepOut = {});

    /// Where to walk first on the way from `from` to `goal`: the first corner of `mesh`'s path
    /// more than 0.4 m from `from` across the floor, else `goal` itself (no mesh, no path, or
    /// every corner that near). Positions in metres.
    static engine::Vector3 NextCorner(const engine::NavMeshData* mesh, const engine::Vector3& from,
                                      const engine::Vector3& goal);

    /// Which way the player should walk now, as a planar world direction (y = 0) of length 1,
    /// or zero to stand still. `player` is the character being played; `time` is game time.
    engine::Vector3 Steer(engine::GameObject& player, float time);

    /// Counted pieces still standing.
    int standing() const;

    /// Whether the player has been held fast (see Settings::heldTime) as of `time`: the
    /// attempt cannot go on.
    bool held(float time) const;

private:
    /// The situation the planners weigh.
    bot::Situation Now();
    /// Steer's choice before the stairs rule.
    engine::Vector3 Decide(const engine::Vector3& p, float time);
    void Plan(const engine::Vector3& player, float time);
    bool PlanFurniture(const engine::Vector3& player, float time);
    bool PlanHide(const engine::Vector3& player);
    /// A weapon lying about (the entity line's bat) reaches farther than bare hands.
    bool PlanPickup(const engine::Vector3& player);
    void PlanFlee(const engine::Vector3& player);
    void Follow(bot::Plan plan);
    /// The player's top speed from his mover, metres per second.
    void ReadPlayer(engine::GameObject& player);

    Settings settings_;
    bot::Random random_;
    std::unique_ptr<bot::HouseRoutes> routes_;
    std::unique_ptr<bot::FurnitureTargets> targets_;
    std::unique_ptr<bot::HidingPlaces> hiding_;
    std::unique_ptr<bot::NeighbourForecast> neighbour_;
    std::vector<engine::Ref<engine::GameObject>> pickups_;
    /// Metres per second; until the player is seen, what the shipped movers give.
    float playerSpeed_ = 4.0f;
    engine::Ref<engine::GameObject> player_;
    /// Counted pieces standing when the bot last noticed; a change plans again.
    int plannedStanding_ = -1;

    bot::Plan plan_;
    /// Whether the plan's route goes the long way round because the straight one was not safe.
    bool detour_ = false;
    size_t corner_ = 0;
    float nextPlan_ = 0.0f;
    engine::Vector3 progressFrom_;
    float progressSince_ = 0.0f;
    float lastHealth_ = 0.0f;
    /// Whether the player stands within reach of the furniture goal, and since when.
    bool inReach_ = false;
    float inReachSince_ = 0.0f;
    /// The planar way the player faces, as of this Steer.
    engine::Vector3 facing_;
    float lastHitAt_ = 0.0f;
    float backOffUntil_ = 0.0f;
    /// Stepping off another way after getting stuck: until when, which way, how many times.
    float escapeUntil_ = 0.0f;
    engine::Vector3 escapeWay_;
    unsigned escapes_ = 0;
    /// Where and since when the player has stood while sent on his way.
    engine::Vector3 heldAt_;
    float heldSince_ = -1.0f;
    int misses_ = 0;
};
