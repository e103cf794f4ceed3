/*
 * Picks where the player goes to get out of the neighbour's way: into a tagged zone, or to a spot
 * that scores well for distance, safety and shelter. The zone boxes are gathered once on
 * construction, and Hide weighs the routes to their centres by length. Flee draws fresh spots on
 * each call and remembers nothing itself, so holding to an earlier choice depends on the caller
 * passing in the current plan. Both give a goal with its route, or nothing when no candidate
 * qualifies.
 */
#include "app/bot/HidingPlaces.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "app/bot/HouseRoutes.h"
#include "app/bot/NeighbourForecast.h"
#include "app/bot/Random.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

using engine::Vector3;

namespace bot {

HidingPlaces::HidingPlaces() {
    // The zones stand still: their boxes are taken once.
    for (engine::GameObject* zone : engine::GameObject::FindGameObjectsWithTag("InvisibleZone"))
        if (zone->GetComponentInParent<engine::Rigidbody>() == nullptr)
            if (auto* c = zone->GetComponent<engine::BoxCollider>())
                zones_.push_back(WorldBoxOf(*c));
}

bool HidingPlaces::InZone(const Vector3& p) const {
    // The 0.2 m inset keeps a player on the edge from counting as hidden: in a box from x 0 to 1,
    // 0.1 fails and 0.5 passes. A box 0.4 m wide or less holds no point at all.
    for (const Box& b : zones_)
        if (p.x > b.lo.x + 0.2f && p.x < b.hi.x - 0.2f && p.z > b.lo.z + 0.2f &&
            p.z < b.hi.z - 0.2f && p.y > b.lo.y - 0.5f && p.y < b.hi.y)
            return true;
    return false;
}

std::optional<Plan> HidingPlaces::Hide(const Vector3& player, const Situation& s) const {
    float best = 12.0f;
    std::optional<Plan> plan;
    for (const Box& b : zones_) {
        const Vector3 centre{(b.lo.x + b.hi.x) * 0.5f, b.lo.y, (b.lo.z + b.hi.z) * 0.5f};
        float length = 0.0f;
        std::vector<Vector3> route = s.routes.Route(player, centre, length);
        // The 20 m added exceeds the 12 m limit, so from outside the zones an unsafe route is
        // never taken: 5 m counts as 25. A player already inside one is spared the penalty.
        if (!s.Safe(route, 0.0f) && !InZone(player))
            length += 20.0f;
        if (length < best) {
            best = length;
            plan = Plan{Goal{Goal::Kind::Hide, centre, nullptr}, std::move(route)};
        }
    }
    return plan;
}

std::optional<Plan> HidingPlaces::Flee(const Vector3& player, const Situation& s,
                                       const Plan& current, size_t corner) const {
    const NeighbourForecast& neighbour = s.neighbour;
    auto nearest = [&](const Vector3& p) {
        float d = std::numeric_limits<float>::infinity();
        for (const NeighbourForecast::Pose& pose : neighbour.poses())
            if (pose.time <= 3.0f)
                d = std::min(d, PlanarDistance(p, pose.at));
        return d;
    };
    auto score = [&](const std::vector<Vector3>& route, float length) {
        const float arrival = length / s.playerSpeed;
        const bool shelter = !neighbour.Exposed(route.back(), arrival, NeighbourForecast::kHorizon);
        // A safe 8 m route to a sheltered end, 6 m from his nearest early pose, scores 6 - 2 + 10
        // + 5 = 19. The cap at 8 m also keeps the score finite when there are no poses.
        return std::min(nearest(route.back()), 8.0f) - 0.25f * length +
               (s.Safe(route, 1.0f) ? 10.0f : 0.0f) + (shelter ? 5.0f : 0.0f);
    };
    // Keep to the spot chosen before while it is as good as ever: fresh draws each plan would
    // send the player to and fro.
    float best = -std::numeric_limits<float>::infinity();
    std::optional<Plan> plan;
    if (current.goal.kind == Goal::Kind::Flee) {
        std::vector<Vector3> rest{player};
        // The corner must not lie past the end of the route; at the end, only the player's own
        // position remains.
        rest.insert(rest.end(), current.route.begin() + static_cast<std::ptrdiff_t>(corner),
                    current.route.end());
        float length = 0.0f;
        for (size_t i = 1; i < rest.size(); ++i)
            length += PlanarDistance(rest[i - 1], rest[i]);
        // The extra point means a new spot must beat the old one by more than 1.
        best = score(rest, length) + 1.0f;
        plan = Plan{current.goal, std::move(rest)};
    }
    std::vector<Vector3> candidates;
    if (neighbour.active()) {
        const Vector3 away = Flat(player - neighbour.position());
        if (away.magnitude() > 1e-3f)
            candidates.push_back(player + away.normalized() * 5.0f);
    }
    if (s.routes.hasMesh()) {
        for (int i = 0; i < 12; ++i) {
            Vector3 p;
            if (s.routes.RandomPoint(
                    player, 9.0f, [&] { return s.random.Next(); }, p))
                candidates.push_back(p);
        }
    }
    for (const Vector3& c : candidates) {
        float length = 0.0f;
        bool reached = true;
        std::vector<Vector3> route = s.routes.Route(player, c, length, &reached);
        // A spot past a wall: the walk would end against it.
        if (!reached)
            continue;
        const float value = score(route, length);
        if (value > best) {
            best = value;
            // The goal is where the route really ends, which may differ from the candidate. Braces
            // evaluate left to right, so the end is read before the route is moved away.
            plan = Plan{Goal{Goal::Kind::Flee, route.back(), nullptr}, std::move(route)};
        }
    }
    return plan;
}

}  // namespace bot
