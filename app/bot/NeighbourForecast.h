#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace bot {

class HidingPlaces;

/// Where the neighbour will be and which way he will face over the next seconds, and what he
/// would see there. Subclasses tell how the forecast is made: from his designer settings, or
/// from what a player has watched him do; this class itself stands for a house without him.
class NeighbourForecast {
public:
    /// Where he will be and which way he will face, `time` seconds from now.
    struct Pose {
        float time;
        engine::Vector3 at;
        engine::Vector3 forward;
    };
    /// One box of his sight on the floor, in his own frame (x right, z forward).
    struct SightBox {
        engine::Vector3 centre;
        engine::Vector3 half;
    };
    /// Tuning, in metres.
    struct Settings {
        /// Closest the player lets him come, whatever way he faces.
        float keepAway = 2.2f;
        /// Extra room around his sight.
        float eyeMargin = 0.8f;
    };
    /// How far ahead he is foreseen, seconds, and the step between poses.
    static constexpr float kHorizon = 6.0f;
    static constexpr float kStep = 0.2f;

    explicit NeighbourForecast(engine::Transform* neighbour);
    virtual ~NeighbourForecast();
    NeighbourForecast(const NeighbourForecast&) = delete;
    NeighbourForecast& operator=(const NeighbourForecast&) = delete;

    /// Looks at him as of game `time` and foresees him anew; with no neighbour to look at
    /// there is nothing to foresee.
    virtual void Update(float time);

    /// Whether he is in play (he shows up when play starts).
    bool active() const;
    /// Where he stands now; only while active.
    engine::Vector3 position() const;
    const std::vector<Pose>& poses() const { return poses_; }

    /// Whether he, standing as `pose`, would see `p`.
    virtual bool Sees(const Pose& pose, const engine::Vector3& p) const;
    /// Whether he sees `p` at any forecast moment between `from` and `to` seconds from now.
    bool Exposed(const engine::Vector3& p, float from, float to) const;
    /// Whether a player walking `route` at `speed` metres per second and then staying `stay`
    /// seconds at its end keeps out of his sight (inside `hiding`'s zones his eye passes over).
    bool RouteIsSafe(const std::vector<engine::Vector3>& route, float stay, float speed,
                     const HidingPlaces& hiding) const;

protected:
    /// His pose now, as the first of a forecast.
    Pose Now() const;
    /// Sets the walking speed his settings ask for, metres per second.
    void SetSpeed(float speed);
    /// Measures how fast he really walks: friction and his smoothed start keep him below the
    /// speed his settings ask for, and a forecast at that speed runs ahead of him.
    void TimeWalk(float time);
    /// Sets the sight boxes, and the farthest reach among them.
    void SetSight(std::vector<SightBox> boxes);

    engine::Ref<engine::Transform> neighbour_;
    Settings settings_;
    std::vector<Pose> poses_;
    std::vector<SightBox> sight_;
    float sightReach_ = 0.0f;
    /// His walking speed as the forecast uses it, metres per second; at first what his
    /// settings ask for.
    float speed_ = 2.5f;

private:
    float settingsSpeed_ = 2.5f;
    /// Where and when his walk was last timed, and for how long he has been seen walking.
    engine::Vector3 timedFrom_;
    float timedSince_ = -1.0f;
    float timedWalking_ = 0.0f;
    float walkedSpeed_ = 0.0f;
};

/// His body turns by a one-second ease-out tween restarted every physics step: it closes about
/// 87 % of the angle each second, the shortest way round, sweeping his eye over what lies
/// between.
engine::Vector3 TurnToward(const engine::Vector3& from, const engine::Vector3& to, float dt);

}  // namespace bot
