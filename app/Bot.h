#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class GameObject;
class NavMeshData;
class Rigidbody;
class Scene;
class Transform;
}  // namespace engine

class BreakableObject;

namespace engine {
class NavMeshAgent;
}

/// The autoplay bot's brain for one level scene: it bakes its own navigation mesh from the
/// house's static solid colliders, heads for the nearest standing counted furniture along that
/// mesh, and keeps out of the neighbour's sight. It foresees the neighbour a few seconds ahead
/// (the patrolling neighbour by his waypoints, stops and speed, read from his designer
/// settings, at the pace he is seen to walk; the state-machine neighbour along his agent's path)
/// and never plans a route or a stand where his eye or his sight cone would take in the player:
/// when the straight way is watched it goes round by a spot he will not see, and when it cannot
/// help being seen it hides in an invisible zone or runs to where he will not look. On one
/// floor it keeps off the stairs. It reads the scene and never changes it.
class Bot {
public:
    /// Tuning, in metres and seconds.
    struct Settings {
        /// How much farther than a piece's own half-width (from its pivot) the player stops
        /// walking and swings; pieces without a box of their own use `reach`.
        float reachBeyond = 0.45f;
        float reach = 1.35f;
        /// Closest the player lets the neighbour come, whatever way he faces.
        float keepAway = 2.2f;
        /// Extra room around the neighbour's eye volume.
        float eyeMargin = 0.8f;
        /// How far ahead the player's own position is checked against the forecast.
        float lookAhead = 1.5f;
        /// Seconds a piece needs per point of health, for the stand beside it.
        float secondsPerHit = 1.0f;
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
    /// counts the tries at this level, from 1: later ones vary the order of the pieces.
    explicit Bot(engine::Scene& scene, int attempt = 1);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    /// False when the scene gave no walkable mesh; the bot then walks straight at its goals.
    bool hasMesh() const;

    /// An axis-aligned world box.
    struct Box {
        engine::Vector3 lo;
        engine::Vector3 hi;
    };

    /// The walkable mesh of the house in `scene` as it stands now: its static solid colliders
    /// (standing counted furniture left out) and the `keepOut` boxes as solid blocks, sized for
    /// the player. Null when nothing can be baked (the reason is logged).
    static std::unique_ptr<engine::NavMeshData> BakeHouse(engine::Scene& scene,
                                                          const std::vector<Box>& keepOut = {});

    /// Which way the player should walk now, as a planar world direction (y = 0) of length 1,
    /// or zero to stand still. `player` is the character being played; `time` is game time.
    engine::Vector3 Steer(engine::GameObject& player, float time);

    /// Counted pieces still standing.
    int standing() const;

    /// Whether the player has been held fast (see Settings::heldTime) as of `time`: the
    /// attempt cannot go on.
    bool held(float time) const;

private:
    struct Goal {
        enum class Kind { None, Furniture, Hide, Flee, Pickup } kind = Kind::None;
        engine::Vector3 point;
        const BreakableObject* piece = nullptr;
        /// For furniture: how close to `point` the player swings.
        float reach = 0.0f;
    };
    /// Where the player stands to smash a piece: within `reach` of `at`; in line, he walks the
    /// last stretch from `approach` so that he faces the piece.
    struct Stand {
        engine::Vector3 at;
        engine::Vector3 approach;
        float reach;
        bool inLine;
    };
    /// Where the neighbour will be and which way he will face, `time` seconds from now.
    struct Pose {
        float time;
        engine::Vector3 at;
        engine::Vector3 forward;
    };
    /// One trigger volume of his eye, in his own frame (x right, z forward), grown by nothing.
    struct EyeBox {
        engine::Vector3 centre;
        engine::Vector3 half;
    };

    /// Planar distance from a piece's pivot at which the player stands to smash it.
    float ReachOf(const BreakableObject& piece) const;
    Stand StandFor(const BreakableObject& piece) const;
    std::vector<engine::Vector3> RouteTo(const engine::Vector3& from, const Stand& stand,
                                         float& length) const;
    void ReadNeighbour();
    bool NeighbourActive() const;
    /// Follows his patrol: which waypoint he walks to and when his stop ends.
    void TrackPatrol(float time);
    /// Measures how fast he really walks: friction and his smoothed start keep him below the
    /// speed his settings ask for, and a forecast at that speed runs ahead of him.
    void TimeNeighbour(float time);
    void Forecast(float time);
    bool Sees(const Pose& pose, const engine::Vector3& p) const;
    /// The sight cone of the state-machine neighbour, which walls block.
    bool InCone(const Pose& pose, const engine::Vector3& p) const;
    /// Whether he sees `p` at any forecast moment between `from` and `to` seconds from now.
    bool Exposed(const engine::Vector3& p, float from, float to) const;
    /// The route's corners, starting at `from`; a straight line without a mesh. `reached`,
    /// when given, tells whether the mesh leads all the way (else the last leg is straight).
    std::vector<engine::Vector3> Route(const engine::Vector3& from, const engine::Vector3& to,
                                       float& length, bool* reached = nullptr) const;
    /// Route's way through one mesh.
    static std::vector<engine::Vector3> MeshRoute(const engine::NavMeshData& mesh,
                                                  const engine::Vector3& from,
                                                  const engine::Vector3& to, float& length,
                                                  bool* reached);
    /// Whether `q` lies in (or under) a stairs volume or within the player's half-width of it.
    bool OverStairs(const engine::Vector3& q) const;
    /// Whether `route` passes over a stairs volume between its ends.
    bool CrossesStairs(const std::vector<engine::Vector3>& route) const;
    bool RouteIsSafe(const std::vector<engine::Vector3>& route, float stay) const;
    bool InZone(const engine::Vector3& p) const;
    /// Inside a stairs volume, where a player who stops is held in place wherever he is.
    bool OnStairs(const engine::Vector3& p) const;
    /// Steer's choice before the stairs rule.
    engine::Vector3 Decide(const engine::Vector3& p, float time);
    void Plan(const engine::Vector3& player, float time);
    bool PlanFurniture(const engine::Vector3& player, float time);
    /// A safe route to `goal` by way of a spot off the straight one, or none; `length` is its
    /// length.
    std::vector<engine::Vector3> Detour(const engine::Vector3& player, const Stand& stand,
                                        float stay, float& length);
    bool PlanHide(const engine::Vector3& player);
    /// A weapon lying about (the entity line's bat) reaches farther than bare hands.
    bool PlanPickup(const engine::Vector3& player);
    void PlanFlee(const engine::Vector3& player);
    float NextRandom();

    Settings settings_;
    engine::Scene& scene_;
    std::unique_ptr<engine::NavMeshData> mesh_;
    /// The same with the stairs walled off, for routes that keep to one floor.
    std::unique_ptr<engine::NavMeshData> floorMesh_;
    /// Counted pieces standing when the bot last noticed; a change plans again.
    int plannedStanding_ = -1;
    std::vector<engine::Ref<BreakableObject>> pieces_;
    std::vector<Box> zones_;
    std::vector<engine::Ref<engine::GameObject>> pickups_;
    std::vector<Box> stairs_;

    engine::Ref<engine::Transform> neighbour_;
    engine::Ref<engine::Rigidbody> neighbourBody_;
    std::vector<engine::Ref<engine::Transform>> path_;
    std::vector<int> stops_;
    float stopTime_ = 0.0f;
    float reachWaypoint_ = 0.5f;
    /// His walking speed as the forecast uses it, metres per second; at first what his
    /// settings ask for.
    float neighbourSpeed_ = 2.5f;
    float settingsSpeed_ = 2.5f;
    /// Where and when his walk was last timed, and for how long he has been seen walking.
    engine::Vector3 timedFrom_;
    float timedSince_ = -1.0f;
    float timedWalking_ = 0.0f;
    float walkedSpeed_ = 0.0f;
    std::vector<EyeBox> eye_;
    float eyeReach_ = 0.0f;
    /// The state-machine neighbour: his agent and his sensor's reach (metres) and half-angle.
    engine::Ref<engine::NavMeshAgent> agent_;
    float sightDistance_ = 0.0f;
    float sightAngle_ = 0.0f;
    int pathIndex_ = 0;
    float stopUntil_ = -1.0f;
    std::vector<Pose> forecast_;

    Goal goal_;
    std::vector<engine::Vector3> route_;
    /// Whether route_ goes the long way round because the straight one was not safe.
    bool detour_ = false;
    size_t corner_ = 0;
    float nextPlan_ = 0.0f;
    engine::Vector3 progressFrom_;
    float progressSince_ = 0.0f;
    struct Skipped {
        const BreakableObject* piece;
        float until;
    };
    std::vector<Skipped> skipped_;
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
    uint32_t random_;
    /// Metres added to each piece's route on a later try.
    std::unordered_map<const BreakableObject*, float> bias_;
};
