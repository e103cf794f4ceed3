#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/bot/AgentForecast.h"
#include "app/bot/FurnitureTargets.h"
#include "app/bot/HidingPlaces.h"
#include "app/bot/HouseRoutes.h"
#include "app/bot/NeighbourForecast.h"
#include "app/bot/PatrolForecast.h"
#include "app/bot/WatchedForecast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/EntityStats.h"
#include "game/neighbour/AISensor.h"
#include "game/neighbour/EnemyMover.h"
#include "game/neighbour/EnemyMoverLogic.h"
#include "game/neighbour/NeighborPrototypeBehaviour.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/ShootCharacterMover.h"

using bot::Flat;
using bot::Goal;
using bot::PlanarDistance;
using engine::Vector3;

namespace {

// Corners closer than this count as passed.
constexpr float kCornerRadius = 0.35f;
// Seconds after arriving at a piece during which the player is turned to face it, and how
// closely (cosine of the angle).
constexpr float kTurnTime = 0.6f;
constexpr float kFacingCosine = 0.87f;

using New_Logic::Entity::AI::NeighborPrototypeBehaviour;
using Quillfence::Enemies::EnemyMoverLogic;

// The neighbour as the normal bot knows him, from his settings.
std::unique_ptr<bot::NeighbourForecast> Designed(const bot::HouseRoutes& routes) {
    if (auto* logic = engine::Object::FindObjectOfType<EnemyMoverLogic>(true))
        return std::make_unique<bot::PatrolForecast>(*logic);
    if (auto* prototype = engine::Object::FindObjectOfType<NeighborPrototypeBehaviour>(true))
        return std::make_unique<bot::AgentForecast>(*prototype, routes);
    return std::make_unique<bot::NeighbourForecast>(nullptr);
}

// The neighbour as a newcomer sees him: where he stands and the zone drawn in front of him
// (the patrolling neighbour's red zone, the state-machine neighbour's view cone).
std::unique_ptr<bot::NeighbourForecast> Watched(bot::NeighbourMemory& memory) {
    if (auto* logic = engine::Object::FindObjectOfType<EnemyMoverLogic>(true)) {
        const auto* mover = logic->GetComponent<EnemyMover>();
        engine::Transform* zone = mover != nullptr ? mover->redZone() : nullptr;
        return std::make_unique<bot::WatchedForecast>(
            logic->transform(),
            zone != nullptr ? zone->GetComponent<engine::MeshFilter>() : nullptr, memory);
    }
    if (auto* prototype = engine::Object::FindObjectOfType<NeighborPrototypeBehaviour>(true)) {
        const auto* sensor = prototype->GetComponent<New_Logic::Entity::AI::AISensor>();
        return std::make_unique<bot::WatchedForecast>(
            prototype->transform(), sensor != nullptr ? sensor->view() : nullptr, memory);
    }
    return std::make_unique<bot::WatchedForecast>(nullptr, nullptr, memory);
}

}  // namespace

Bot::Bot(engine::Scene& scene, int attempt, bot::NeighbourMemory* newcomer)
    : random_(0x2545F491u ^ (static_cast<uint32_t>(attempt) * 0x9E3779B9u)) {
    bot::FurnitureTargets::Settings pieces;
    // A newcomer does not see how much a piece can take.
    pieces.knowsHealth = newcomer == nullptr;
    targets_ = std::make_unique<bot::FurnitureTargets>(pieces, attempt > 1 ? &random_ : nullptr);
    routes_ = std::make_unique<bot::HouseRoutes>(scene);
    neighbour_ = newcomer != nullptr ? Watched(*newcomer) : Designed(*routes_);
    for (engine::GameObject* pickup : engine::GameObject::FindGameObjectsWithTag("Reward"))
        if (pickup->GetComponent<engine::Collider>() != nullptr)
            pickups_.emplace_back(pickup);
    hiding_ = std::make_unique<bot::HidingPlaces>();
}

Bot::~Bot() = default;

std::unique_ptr<engine::NavMeshData> Bot::BakeHouse(engine::Scene& scene,
                                                    const std::vector<bot::Box>& keepOut) {
    return bot::HouseRoutes::Bake(scene, keepOut);
}

Vector3 Bot::NextCorner(const engine::NavMeshData* mesh, const Vector3& from, const Vector3& goal) {
    engine::NavMeshPath path;
    if (mesh != nullptr && mesh->CalculatePath(from, goal, path))
        for (const Vector3& corner : path.corners())
            if (Vector3::Distance({corner.x, 0, corner.z}, {from.x, 0, from.z}) > 0.4f)
                return corner;
    return goal;
}

bool Bot::hasMesh() const {
    return routes_->hasMesh();
}

bool Bot::held(float time) const {
    return heldSince_ >= 0.0f && time - heldSince_ > settings_.heldTime;
}

int Bot::standing() const {
    return targets_->standing();
}

bot::Situation Bot::Now() {
    return bot::Situation{*routes_, *neighbour_, *hiding_, playerSpeed_, random_};
}

void Bot::Follow(bot::Plan plan) {
    plan_ = std::move(plan);
    corner_ = 0;
}

bool Bot::PlanFurniture(const Vector3& player, float time) {
    std::optional<bot::FurnitureTargets::Choice> choice =
        targets_->Choose(player, time, Now(), plan_, corner_, detour_);
    if (!choice)
        return false;
    detour_ = choice->detour;
    const BreakableObject* piece = choice->plan.goal.piece;
    if (piece != plan_.goal.piece) {
        inReach_ = false;
        progressFrom_ = player;
        progressSince_ = time;
        lastHealth_ = piece->Stats()->CurrentHealth();
        lastHitAt_ = time;
        misses_ = 0;
    }
    Follow(std::move(choice->plan));
    return true;
}

bool Bot::PlanHide(const Vector3& player) {
    std::optional<bot::Plan> plan = hiding_->Hide(player, Now());
    if (plan)
        Follow(std::move(*plan));
    return plan.has_value();
}

bool Bot::PlanPickup(const Vector3& player) {
    for (const auto& ref : pickups_) {
        const engine::GameObject* pickup = ref.get();
        if (pickup == nullptr || !pickup->activeInHierarchy())
            continue;
        float length = 0.0f;
        const Vector3 at = pickup->transform()->position();
        std::vector<Vector3> route = routes_->Route(player, at, length);
        if (!Now().Safe(route, 0.5f))
            continue;
        Follow({Goal{Goal::Kind::Pickup, at, nullptr}, std::move(route)});
        return true;
    }
    return false;
}

void Bot::PlanFlee(const Vector3& player) {
    if (std::optional<bot::Plan> plan = hiding_->Flee(player, Now(), plan_, corner_))
        Follow(std::move(*plan));
}

void Bot::Plan(const Vector3& player, float time) {
    nextPlan_ = time + settings_.replanInterval;
    const bot::NeighbourForecast& neighbour = *neighbour_;
    if (hiding_->InZone(player) && neighbour.Exposed(player, 0.0f, settings_.lookAhead * 2.0f)) {
        plan_ = {Goal{Goal::Kind::Hide, player, nullptr}, {player}};
        corner_ = 1;
        return;
    }
    if (neighbour.Exposed(player, 0.0f, settings_.lookAhead)) {
        if (!PlanHide(player))
            PlanFlee(player);
        return;
    }
    if (PlanPickup(player) || PlanFurniture(player, time))
        return;
    // Nothing safe to smash: wait where the neighbour will not look, hidden if possible.
    if (neighbour.Exposed(player, 0.0f, bot::NeighbourForecast::kHorizon)) {
        if (!PlanHide(player))
            PlanFlee(player);
        return;
    }
    plan_ = {};
    corner_ = 0;
}

void Bot::ReadPlayer(engine::GameObject& player) {
    if (player_.get() == &player)
        return;
    player_ = &player;
    if (const auto* mover = player.GetComponent<ShootCharacterMover>())
        playerSpeed_ = mover->speed();
    else if (const auto* walker = player.GetComponent<PlayerBehaviour>())
        playerSpeed_ = walker->movementSpeed();
}

Vector3 Bot::Steer(engine::GameObject& player, float time) {
    ReadPlayer(player);
    Vector3 p = player.transform()->position();
    // A character controller stands on the bottom of its capsule.
    if (const auto* controller = player.GetComponent<engine::CharacterController>())
        p.y += controller->center().y - controller->height() * 0.5f;
    facing_ = Flat(player.transform()->forward());
    facing_ = facing_.magnitude() > 1e-3f ? facing_.normalized() : Vector3::zero;
    const Vector3 way = Decide(p, time);
    // Held fast whichever way he is sent: time spent standing by choice does not count.
    if (way.sqrMagnitude() == 0.0f || PlanarDistance(p, heldAt_) > settings_.stuckDistance ||
        heldSince_ < 0.0f || time < heldSince_) {
        heldAt_ = p;
        heldSince_ = time;
    }
    if (way.sqrMagnitude() > 0.0f || !routes_->OnStairs(p))
        return way;
    // Never stop on the stairs: carry on along the route, or off the way the player faces.
    const std::vector<Vector3>& route = plan_.route;
    const Vector3 ahead =
        route.empty() ? Flat(player.transform()->forward()) : Flat(route.back() - p);
    return ahead.magnitude() > 1e-3f ? ahead.normalized() : Vector3::zero;
}

Vector3 Bot::Decide(const Vector3& p, float time) {
    // A piece fell: plan again. The mesh stays, as it never held counted furniture.
    if (standing() != plannedStanding_) {
        plannedStanding_ = standing();
        nextPlan_ = time;
    }
    targets_->Forget(time);
    neighbour_->Update(time);
    Goal& goal = plan_.goal;
    const bool goalGone = goal.kind == Goal::Kind::Furniture && !targets_->Standing(goal.piece);
    if (time >= nextPlan_ || goalGone || goal.kind == Goal::Kind::None)
        Plan(p, time);

    const Goal& g = plan_.goal;
    const std::vector<Vector3>& route = plan_.route;
    if (g.kind == Goal::Kind::None)
        return Vector3::zero;
    if (time < escapeUntil_ && escapeWay_.magnitude() > 0.5f)
        return escapeWay_;
    const float toGoal = PlanarDistance(p, g.point);
    if (g.kind == Goal::Kind::Furniture) {
        const float health = g.piece->Stats()->CurrentHealth();
        if (health != lastHealth_) {
            lastHealth_ = health;
            lastHitAt_ = time;
            misses_ = 0;
        }
        if (time < backOffUntil_)
            return Flat(p - g.point).normalized();
        if (toGoal < g.reach) {
            progressFrom_ = p;
            progressSince_ = time;
            // The wait for a hit starts on arrival, however long the walk there took.
            if (!inReach_) {
                inReach_ = true;
                inReachSince_ = time;
                lastHitAt_ = std::max(lastHitAt_, time);
            }
            // A strike goes where the player faces, and he faces where he last walked: a
            // step toward the piece turns him to it.
            const Vector3 toPiece = Flat(g.piece->transform()->position() - p);
            if (time - inReachSince_ < kTurnTime && toPiece.magnitude() > 0.2f &&
                Vector3::Dot(facing_, toPiece.normalized()) < kFacingCosine)
                return toPiece.normalized();
            if (time - lastHitAt_ > settings_.hitWait) {
                // Twice in vain from this side: leave it for later, when the way there may
                // come from elsewhere.
                if (++misses_ > 2) {
                    targets_->Skip(g.piece, time + settings_.giveUpTime);
                    Plan(p, time);
                    return Vector3::zero;
                }
                backOffUntil_ = time + settings_.backOffTime;
                lastHitAt_ = time + settings_.backOffTime;
            }
            return Vector3::zero;
        }
        inReach_ = false;
    }
    if (g.kind == Goal::Kind::Hide && hiding_->InZone(p) && toGoal < 0.8f)
        return Vector3::zero;
    if (g.kind == Goal::Kind::Pickup && toGoal < 0.6f) {
        // Picked up (or not to be had): either way the bot is done with it.
        const Vector3 at = g.point;
        std::erase_if(pickups_, [&](const auto& ref) {
            return !ref || PlanarDistance(ref->transform()->position(), at) < 0.01f;
        });
        Plan(p, time);
    }
    if (g.kind == Goal::Kind::Flee && toGoal < 0.5f)
        return Vector3::zero;

    // Stuck against something the mesh does not know: leave this goal alone for a while.
    if (PlanarDistance(p, progressFrom_) > settings_.stuckDistance) {
        progressFrom_ = p;
        progressSince_ = time;
    } else if (time - progressSince_ > settings_.stuckTime) {
        // Whatever holds him (fallen pieces, a piece of furniture the mesh runs through) lies
        // the way he was going: step off another way first, a different one each time.
        const Vector3 ahead = Flat((corner_ < route.size() ? route[corner_] : g.point) - p);
        constexpr float kTurns[] = {180.0f, 120.0f, 240.0f, 90.0f, 270.0f};
        const float turn = kTurns[escapes_++ % std::size(kTurns)] * engine::Mathf::Deg2Rad;
        const Vector3 a = ahead.magnitude() > 1e-3f ? ahead.normalized() : facing_;
        escapeWay_ = Vector3(a.x * std::cos(turn) - a.z * std::sin(turn), 0.0f,
                             a.x * std::sin(turn) + a.z * std::cos(turn));
        escapeUntil_ = time + settings_.escapeTime;
        if (g.piece != nullptr)
            targets_->Skip(g.piece, time + settings_.giveUpTime);
        progressFrom_ = p;
        progressSince_ = time;
        nextPlan_ = escapeUntil_;
        return escapeWay_;
    }

    while (corner_ < route.size() && PlanarDistance(p, route[corner_]) < kCornerRadius)
        ++corner_;
    const Vector3 next = corner_ < route.size() ? route[corner_] : g.point;
    const Vector3 d = Flat(next - p);
    if (d.magnitude() < 1e-3f)
        return Vector3::zero;
    return d.normalized();
}
