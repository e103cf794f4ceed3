#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/EntityStats.h"
#include "game/neighbour/AISensor.h"
#include "game/neighbour/EnemyEye.h"
#include "game/neighbour/EnemyMover.h"
#include "game/neighbour/EnemyMoverLogic.h"
#include "game/neighbour/NeighborPrototypeBehaviour.h"

using engine::Vector3;

namespace {

// Counted furniture lives on this layer while it stands.
constexpr int kBreakableLayer = 6;
// The player's top speed in the shipped prefabs, metres per second; routes are timed with it.
constexpr float kPlayerSpeed = 4.0f;
// Corners closer than this count as passed.
constexpr float kCornerRadius = 0.35f;
// How far ahead the neighbour's patrol is foreseen, seconds.
constexpr float kForecastSeconds = 6.0f;
// Degrees added to the half-angle of the state-machine neighbour's sight cone.
constexpr float kConeMargin = 15.0f;
// Pieces whose body lies farther than this from their pivot are struck in line (metres): the
// player stops this far short of the pivot, having walked up from this far back, and counts
// as there within this distance.
constexpr float kOffCentre = 0.3f;
constexpr float kInLineStand = 0.4f;
constexpr float kInLineApproach = 1.3f;
constexpr float kInLineReach = 0.3f;
// Seconds after arriving at a piece during which the player is turned to face it, and how
// closely (cosine of the angle).
constexpr float kTurnTime = 0.6f;
constexpr float kFacingCosine = 0.87f;
// Metres: ends of a route closer than this in height keep to one floor; a route on one floor
// keeps this far (the player's half-width) out of a stairs volume, its ends excepted.
constexpr float kStoreyRise = 1.0f;
constexpr float kStairsMargin = 0.3f;
constexpr float kStairsClearance = 0.7f;
// Metres of route added at most to each piece's cost on a try after the first.
constexpr float kRetryBias = 4.0f;
// A way round him: spots drawn within this many metres of the player, how many of them, how
// many of the best are routed through, and for how many of the nearest pieces.
constexpr float kDetourRadius = 10.0f;
constexpr int kDetourSpots = 24;
constexpr size_t kDetourRoutes = 6;
constexpr size_t kDetourPieces = 2;

Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}

float PlanarDistance(const Vector3& a, const Vector3& b) {
    return Flat(a - b).magnitude();
}

// His body turns by a one-second ease-out tween restarted every physics step: it closes about
// 87 % of the angle each second, the shortest way round, sweeping his eye over what lies between.
Vector3 TurnToward(const Vector3& from, const Vector3& to, float dt) {
    const float a = std::atan2(from.x, from.z);
    const float b = std::atan2(to.x, to.z);
    float delta = std::remainder(b - a, 6.2831853f);
    const float yaw = a + delta * (1.0f - std::exp(-2.0f * dt));
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

// A designer field by name, as the scene file would give it.
engine::Value Field(engine::Object& object, std::string_view name) {
    const engine::ClassInfo* owner = nullptr;
    const engine::FieldInfo* field = object.GetClassInfo().FindField(name, &owner);
    return field != nullptr ? field->extract(owner->SelfOf(&object)) : engine::Value();
}

// The world bounds of a box collider from its transform. (Asking the physics world for them
// would bring every moved body up to date there and then, which a bot must never do: the game
// has to run the same with or without it.)
Bot::Box WorldBox(const engine::BoxCollider& box) {
    const engine::Transform* t = box.transform();
    const Vector3 h = box.size() * 0.5f;
    Bot::Box b{Vector3(1e9f, 1e9f, 1e9f), Vector3(-1e9f, -1e9f, -1e9f)};
    for (int i = 0; i < 8; ++i) {
        const Vector3 local(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        const Vector3 w = t->TransformPoint(box.center() + local);
        b.lo = {std::min(b.lo.x, w.x), std::min(b.lo.y, w.y), std::min(b.lo.z, w.z)};
        b.hi = {std::max(b.hi.x, w.x), std::max(b.hi.y, w.y), std::max(b.hi.z, w.z)};
    }
    return b;
}

bool Standing(const BreakableObject* piece) {
    return piece != nullptr && piece->gameObject()->activeInHierarchy() &&
           piece->gameObject()->layer() == kBreakableLayer && piece->Stats() != nullptr &&
           !piece->Stats()->IsDead();
}

}  // namespace

Bot::Bot(engine::Scene& scene, int attempt)
    : scene_(scene), random_(0x2545F491u ^ (static_cast<uint32_t>(attempt) * 0x9E3779B9u)) {
    if (random_ == 0)
        random_ = 0x2545F491u;
    for (BreakableObject* piece : engine::Object::FindObjectsOfType<BreakableObject>())
        if (!piece->IgnoreRecorder())
            pieces_.emplace_back(piece);
    // The same house played the same way ends the same way: a try after the first takes the
    // pieces in a somewhat different order.
    if (attempt > 1)
        for (const auto& piece : pieces_)
            bias_.emplace(piece.get(), NextRandom() * kRetryBias);
    ReadNeighbour();
    for (engine::GameObject* pickup : engine::GameObject::FindGameObjectsWithTag("Reward"))
        if (pickup->GetComponent<engine::Collider>() != nullptr)
            pickups_.emplace_back(pickup);
    // Both kinds of volume stand still: their boxes are taken once.
    for (engine::GameObject* zone : engine::GameObject::FindGameObjectsWithTag("Stairs"))
        if (auto* c = zone->GetComponent<engine::BoxCollider>())
            stairs_.push_back(WorldBox(*c));
    for (engine::GameObject* zone : engine::GameObject::FindGameObjectsWithTag("InvisibleZone"))
        if (zone->GetComponentInParent<engine::Rigidbody>() == nullptr)
            if (auto* c = zone->GetComponent<engine::BoxCollider>())
                zones_.push_back(WorldBox(*c));
    mesh_ = BakeHouse(scene_);
    if (!stairs_.empty() && hasMesh())
        floorMesh_ = BakeHouse(scene_, stairs_);
}

Bot::~Bot() = default;

bool Bot::hasMesh() const {
    return mesh_ != nullptr && mesh_->polygonCount() > 0;
}

bool Bot::held(float time) const {
    return heldSince_ >= 0.0f && time - heldSince_ > settings_.heldTime;
}

int Bot::standing() const {
    return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(),
                                          [](const auto& p) { return Standing(p.get()); }));
}

float Bot::ReachOf(const BreakableObject& piece) const {
    const auto* box = piece.GetComponent<engine::BoxCollider>();
    if (box == nullptr)
        return settings_.reach;
    const Vector3 scale = piece.transform()->lossyScale();
    const float half =
        std::max(std::abs(box->size().x * scale.x), std::abs(box->size().z * scale.z)) * 0.5f;
    return half + settings_.reachBeyond;
}

Bot::Stand Bot::StandFor(const BreakableObject& piece) const {
    const Vector3 pivot = piece.transform()->position();
    const auto* box = piece.GetComponent<engine::BoxCollider>();
    const Vector3 offset =
        box != nullptr ? Flat(piece.transform()->TransformPoint(box->center()) - pivot) : Vector3();
    if (offset.magnitude() < kOffCentre)
        return Stand{pivot, pivot, ReachOf(piece), false};
    // A piece whose body lies off its pivot (a skirting board against the wall): a strike aims
    // at the pivot and reaches on only a little past it, so the player walks up through the
    // pivot toward the body and stops just short of it.
    const Vector3 toward = offset.normalized();
    return Stand{pivot - toward * kInLineStand, pivot - toward * kInLineApproach, kInLineReach,
                 true};
}

std::vector<Vector3> Bot::RouteTo(const Vector3& from, const Stand& stand, float& length) const {
    if (!stand.inLine)
        return Route(from, stand.at, length);
    std::vector<Vector3> route = Route(from, stand.approach, length);
    route.push_back(stand.at);
    length += PlanarDistance(stand.approach, stand.at);
    return route;
}

std::unique_ptr<engine::NavMeshData> Bot::BakeHouse(engine::Scene& scene,
                                                    const std::vector<Box>& keepOut) {
    // The house is boxes; counted furniture is left out so that routes lead into it.
    engine::NavMeshGeometry geometry;
    for (const Box& b : keepOut)
        geometry.AddBox(engine::Matrix4x4::identity, (b.lo + b.hi) * 0.5f, b.hi - b.lo);
    for (engine::BoxCollider* box : engine::Object::FindObjectsOfType<engine::BoxCollider>()) {
        engine::GameObject* go = box->gameObject();
        // (Only counted pieces: a piece of the decoration that breaks when bumped shares their
        // layer, but stands in the way until it does.)
        if (go->scene() != &scene || !box->enabled() || box->isTrigger() ||
            go->GetComponentInParent<BreakableObject>() != nullptr)
            continue;
        const engine::Rigidbody* body = go->GetComponentInParent<engine::Rigidbody>();
        if (body != nullptr && !body->isKinematic())
            continue;
        geometry.AddBox(box->transform()->localToWorldMatrix(), box->center(), box->size());
    }
    if (geometry.empty()) {
        engine::Log::Warning("autoplay: no navigation mesh: the scene has no solid boxes");
        return nullptr;
    }
    engine::NavMeshBuildSettings s;
    s.agentRadius = 0.35f;
    s.agentHeight = 1.7f;
    s.agentClimb = 0.3f;
    s.agentSlope = 32.0f;
    s.voxelSize = 0.15f;
    s.minRegionArea = 1.0f;
    try {
        return engine::NavMeshData::Build(geometry, s);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("autoplay: no navigation mesh: ") + e.what());
        return nullptr;
    }
}

void Bot::ReadNeighbour() {
    auto* logic = engine::Object::FindObjectOfType<Quillfence::Enemies::EnemyMoverLogic>(true);
    if (logic == nullptr) {
        using New_Logic::Entity::AI::NeighborPrototypeBehaviour;
        auto* prototype = engine::Object::FindObjectOfType<NeighborPrototypeBehaviour>(true);
        if (prototype == nullptr)
            return;
        neighbour_ = prototype->transform();
        agent_ = prototype->GetComponent<engine::NavMeshAgent>();
        if (agent_)
            neighbourSpeed_ = agent_->speed();
        settingsSpeed_ = neighbourSpeed_;
        if (auto* sensor = prototype->GetComponent<New_Logic::Entity::AI::AISensor>()) {
            sightDistance_ = sensor->Distance();
            sightAngle_ = sensor->Angle();
        }
        eyeReach_ = sightDistance_;
        return;
    }
    engine::Transform* self = logic->transform();
    neighbour_ = self;
    neighbourBody_ = logic->GetComponent<engine::Rigidbody>();
    const engine::Value path = Field(*logic, "_path");
    if (path.isArray())
        for (const engine::Value& v : path.AsArray())
            if (auto* t = dynamic_cast<engine::Transform*>(v.AsRef()))
                path_.emplace_back(t);
    const engine::Value stops = Field(*logic, "_indexesOfStops");
    if (stops.isArray())
        for (const engine::Value& v : stops.AsArray())
            stops_.push_back(static_cast<int>(v.AsNumber()));
    if (const engine::Value v = Field(*logic, "_timeOfStop"); v.isNumber())
        stopTime_ = static_cast<float>(v.AsNumber());
    if (const engine::Value v = Field(*logic, "_minDistance"); v.isNumber())
        reachWaypoint_ = static_cast<float>(v.AsNumber());
    if (auto* mover = logic->GetComponent<EnemyMover>())
        if (const engine::Value v = Field(*mover, "_speed"); v.isNumber())
            neighbourSpeed_ = static_cast<float>(v.AsNumber());
    settingsSpeed_ = neighbourSpeed_;

    // The eye's volumes in his own frame; a volume of another shape counts as its bounds.
    auto* eye = logic->GetComponentInChildren<Quillfence::Enemies::EnemyEye>(true);
    if (eye == nullptr)
        return;
    for (engine::Collider* c : eye->GetComponents<engine::Collider>()) {
        if (!c->isTrigger())
            continue;
        const engine::Transform* t = c->transform();
        const Vector3 scale = t->lossyScale();
        EyeBox box;
        if (auto* b = dynamic_cast<engine::BoxCollider*>(c)) {
            box.centre = self->InverseTransformPoint(t->TransformPoint(b->center()));
            box.half = {std::abs(b->size().x * scale.x) * 0.5f, 0.0f,
                        std::abs(b->size().z * scale.z) * 0.5f};
        } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c)) {
            const float r = sphere->radius() *
                            std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            box.centre = self->InverseTransformPoint(t->TransformPoint(sphere->center()));
            box.half = {r, 0.0f, r};
        } else {
            // Another shape: a square as wide as its object's scale.
            const float r = std::max(std::abs(scale.x), std::abs(scale.z)) * 0.5f;
            box.centre = self->InverseTransformPoint(t->position());
            box.half = {r, 0.0f, r};
        }
        eye_.push_back(box);
        eyeReach_ = std::max(eyeReach_, Flat(box.centre).magnitude() + box.half.magnitude());
    }
}

bool Bot::NeighbourActive() const {
    return neighbour_ && neighbour_->gameObject()->activeInHierarchy();
}

void Bot::TrackPatrol(float time) {
    if (!NeighbourActive() || path_.empty())
        return;
    const int n = static_cast<int>(path_.size());
    pathIndex_ = std::clamp(pathIndex_, 0, n - 1);
    const Vector3 at = neighbour_->position();
    if (stopUntil_ >= 0.0f) {
        if (time >= stopUntil_) {
            stopUntil_ = -1.0f;
            pathIndex_ = 0;
        }
        return;
    }
    const engine::Transform* target = path_[pathIndex_].get();
    if (target != nullptr && PlanarDistance(at, target->position()) <= reachWaypoint_ + 0.05f) {
        if (std::find(stops_.begin(), stops_.end(), pathIndex_) != stops_.end())
            stopUntil_ = time + stopTime_;
        else
            pathIndex_ = (pathIndex_ + 1) % n;
        return;
    }
    // Walking somewhere else than the tracked waypoint: take the one he is heading for.
    const Vector3 v = neighbourBody_ ? Flat(neighbourBody_->velocity()) : Vector3::zero;
    if (target != nullptr && v.magnitude() > 0.5f * neighbourSpeed_ &&
        Vector3::Dot(v.normalized(), Flat(target->position() - at).normalized()) < 0.5f) {
        float best = 0.5f;
        for (int i = 0; i < n; ++i) {
            const engine::Transform* w = path_[i].get();
            if (w == nullptr || PlanarDistance(at, w->position()) < 0.3f)
                continue;
            const float d = Vector3::Dot(v.normalized(), Flat(w->position() - at).normalized());
            if (d > best) {
                best = d;
                pathIndex_ = i;
            }
        }
    }
}

void Bot::TimeNeighbour(float time) {
    // Over a quarter second at least: frames and physics steps do not keep step, so single
    // frames would show him still on one and leaping on the next.
    constexpr float kWindow = 0.25f;
    // How long he must have been seen walking before the measure replaces his settings.
    constexpr float kTrustAfter = 1.0f;
    if (!NeighbourActive())
        return;
    const Vector3 at = neighbour_->position();
    if (timedSince_ < 0.0f || time < timedSince_) {
        timedFrom_ = at;
        timedSince_ = time;
        return;
    }
    const float elapsed = time - timedSince_;
    if (elapsed < kWindow)
        return;
    const float speed = PlanarDistance(at, timedFrom_) / elapsed;
    // Standing, or thrown farther than any walk (a push, a reload): neither times his walk.
    if (speed > 0.2f && speed < 2.0f * settingsSpeed_) {
        walkedSpeed_ = std::max(walkedSpeed_, speed);
        timedWalking_ += elapsed;
        if (timedWalking_ >= kTrustAfter)
            neighbourSpeed_ = walkedSpeed_;
    }
    timedFrom_ = at;
    timedSince_ = time;
}

void Bot::Forecast(float time) {
    forecast_.clear();
    if (!NeighbourActive())
        return;
    Vector3 at = neighbour_->position();
    Vector3 forward = Flat(neighbour_->forward());
    forward = forward.magnitude() > 1e-3f ? forward.normalized() : Vector3(0, 0, 1);
    constexpr float kStep = 0.2f;
    if (agent_) {
        // He walks his agent's path at its speed and stands where it ends.
        std::vector<Vector3> corners =
            agent_->hasPath() ? agent_->path().corners() : std::vector<Vector3>{};
        size_t next = 0;
        for (float t = 0.0f; t <= kForecastSeconds + 1e-3f; t += kStep) {
            forecast_.push_back({t, at, forward});
            float step = neighbourSpeed_ * kStep;
            while (step > 0.0f && next < corners.size()) {
                const Vector3 d = Flat(corners[next] - at);
                if (d.magnitude() <= step) {
                    at = Vector3(corners[next].x, at.y, corners[next].z);
                    step -= d.magnitude();
                    ++next;
                    continue;
                }
                forward = TurnToward(forward, d.normalized(), kStep);
                at = at + d.normalized() * step;
                step = 0.0f;
            }
        }
        return;
    }
    int index = pathIndex_;
    float stopLeft = stopUntil_ >= 0.0f ? stopUntil_ - time : 0.0f;
    const int n = static_cast<int>(path_.size());
    for (float t = 0.0f; t <= kForecastSeconds + 1e-3f; t += kStep) {
        forecast_.push_back({t, at, forward});
        if (n == 0)
            continue;
        if (stopLeft > 0.0f) {
            stopLeft -= kStep;
            if (stopLeft <= 0.0f)
                index = 0;
            continue;
        }
        const engine::Transform* target = path_[index].get();
        if (target == nullptr)
            continue;
        const Vector3 d = Flat(target->position() - at);
        if (d.magnitude() <= reachWaypoint_ + 0.05f) {
            if (std::find(stops_.begin(), stops_.end(), index) != stops_.end())
                stopLeft = stopTime_;
            else
                index = (index + 1) % n;
            continue;
        }
        const Vector3 heading = d.normalized();
        at = at + heading * std::min(neighbourSpeed_ * kStep, d.magnitude());
        forward = TurnToward(forward, heading, kStep);
    }
}

bool Bot::InCone(const Pose& pose, const Vector3& p) const {
    const Vector3 d = Flat(p - pose.at);
    const float distance = d.magnitude();
    if (distance > sightDistance_ + settings_.eyeMargin)
        return false;
    const float cosine = Vector3::Dot(d / std::max(distance, 1e-4f), pose.forward);
    const float half = (sightAngle_ + kConeMargin) * 0.01745329f;
    if (cosine < std::cos(std::min(half, 3.1f)))
        return false;
    // Walls block his sensor: along the floor, they stop a slide from him to the player.
    if (!hasMesh())
        return true;
    const engine::NavMeshLocation from = mesh_->Locate(pose.at);
    if (!from.valid())
        return true;
    const engine::NavMeshLocation reached = mesh_->MoveAlongSurface(from, p);
    return PlanarDistance(reached.position, p) < 0.6f;
}

bool Bot::Sees(const Pose& pose, const Vector3& p) const {
    const Vector3 d = Flat(p - pose.at);
    if (d.magnitude() < settings_.keepAway)
        return true;
    if (agent_)
        return InCone(pose, p);
    if (d.magnitude() > eyeReach_ + settings_.eyeMargin)
        return false;
    const Vector3 right(pose.forward.z, 0.0f, -pose.forward.x);
    const float x = Vector3::Dot(d, right);
    const float z = Vector3::Dot(d, pose.forward);
    for (const EyeBox& box : eye_)
        if (std::abs(x - box.centre.x) <= box.half.x + settings_.eyeMargin &&
            std::abs(z - box.centre.z) <= box.half.z + settings_.eyeMargin)
            return true;
    return false;
}

bool Bot::Exposed(const Vector3& p, float from, float to) const {
    for (const Pose& pose : forecast_)
        if (pose.time >= from - 0.2f && pose.time <= to + 0.2f && Sees(pose, p))
            return true;
    return false;
}

bool Bot::InZone(const Vector3& p) const {
    for (const Box& b : zones_)
        if (p.x > b.lo.x + 0.2f && p.x < b.hi.x - 0.2f && p.z > b.lo.z + 0.2f &&
            p.z < b.hi.z - 0.2f && p.y > b.lo.y - 0.5f && p.y < b.hi.y)
            return true;
    return false;
}

bool Bot::OnStairs(const Vector3& p) const {
    for (const Box& b : stairs_)
        if (p.x > b.lo.x && p.x < b.hi.x && p.z > b.lo.z && p.z < b.hi.z && p.y > b.lo.y &&
            p.y < b.hi.y)
            return true;
    return false;
}

std::vector<Vector3> Bot::Route(const Vector3& from, const Vector3& to, float& length,
                                bool* reached) const {
    // On one floor the stairs are no short cut: a player who crosses the ramp sideways is
    // thrown off it, and may land stuck in the floor. The mesh without them leads round, where
    // it leads there at all.
    if (floorMesh_ != nullptr && std::abs(from.y - to.y) < kStoreyRise) {
        bool whole = false;
        std::vector<Vector3> route = MeshRoute(*floorMesh_, from, to, length, &whole);
        if (whole && !CrossesStairs(route)) {
            if (reached != nullptr)
                *reached = true;
            return route;
        }
    }
    if (!hasMesh()) {
        if (reached != nullptr)
            *reached = true;
        length = PlanarDistance(from, to);
        return {from, to};
    }
    return MeshRoute(*mesh_, from, to, length, reached);
}

bool Bot::CrossesStairs(const std::vector<Vector3>& route) const {
    // The ends are left out: a player standing by the stairs may walk off from there.
    float travelled = 0.0f;
    float total = 0.0f;
    for (size_t i = 1; i < route.size(); ++i)
        total += PlanarDistance(route[i - 1], route[i]);
    for (size_t i = 1; i < route.size(); ++i) {
        const float leg = PlanarDistance(route[i - 1], route[i]);
        for (float s = 0.0f; s < leg; s += 0.25f) {
            const float along = travelled + s;
            if (along < kStairsClearance || along > total - kStairsClearance)
                continue;
            if (OverStairs(Vector3::Lerp(route[i - 1], route[i], s / leg)))
                return true;
        }
        travelled += leg;
    }
    return false;
}

bool Bot::OverStairs(const Vector3& q) const {
    for (const Box& b : stairs_)
        if (q.x > b.lo.x - kStairsMargin && q.x < b.hi.x + kStairsMargin &&
            q.z > b.lo.z - kStairsMargin && q.z < b.hi.z + kStairsMargin && q.y > b.lo.y - 0.5f &&
            q.y < b.hi.y)
            return true;
    return false;
}

std::vector<Vector3> Bot::MeshRoute(const engine::NavMeshData& mesh, const Vector3& from,
                                    const Vector3& to, float& length, bool* reached) {
    if (reached != nullptr)
        *reached = true;
    engine::NavMeshPath path;
    if (mesh.CalculatePath(from, to, path) && !path.corners().empty()) {
        length = path.length();
        std::vector<Vector3> corners = path.corners();
        // A partial route ends short of the goal: finish the way in a straight line.
        if (PlanarDistance(corners.back(), to) > 0.2f) {
            if (reached != nullptr)
                *reached = false;
            length += PlanarDistance(corners.back(), to);
            corners.push_back(to);
        }
        return corners;
    }
    if (reached != nullptr)
        *reached = false;
    length = PlanarDistance(from, to);
    return {from, to};
}

bool Bot::RouteIsSafe(const std::vector<Vector3>& route, float stay) const {
    if (forecast_.empty())
        return true;
    float travelled = 0.0f;
    for (size_t i = 1; i < route.size(); ++i) {
        const float leg = PlanarDistance(route[i - 1], route[i]);
        for (float s = 0.0f; s < leg; s += 0.5f) {
            const float t = (travelled + s) / kPlayerSpeed;
            if (t > kForecastSeconds)
                return true;
            // Inside an invisible zone the eye passes over the player.
            const Vector3 at = Vector3::Lerp(route[i - 1], route[i], s / leg);
            if (!InZone(at) && Exposed(at, t - 0.3f, t + 0.5f))
                return false;
        }
        travelled += leg;
    }
    const float arrival = travelled / kPlayerSpeed;
    return !Exposed(route.back(), arrival, arrival + stay);
}

float Bot::NextRandom() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

bool Bot::PlanFurniture(const Vector3& player, float time) {
    std::vector<const BreakableObject*> candidates;
    for (const auto& ref : pieces_) {
        const BreakableObject* piece = ref.get();
        if (!Standing(piece))
            continue;
        const bool skipped = std::any_of(skipped_.begin(), skipped_.end(), [&](const Skipped& s) {
            return s.piece == piece && s.until > time;
        });
        if (!skipped)
            candidates.push_back(piece);
    }
    // One floor at a time, the lowest first (pieces passed over for now included): the stairs
    // carry a player up far better than down, so he goes up once and for all.
    auto level = [](const Vector3& v) { return std::floor((v.y + 0.5f) / 2.0f); };
    float lowest = std::numeric_limits<float>::infinity();
    for (const auto& ref : pieces_)
        if (Standing(ref.get()))
            lowest = std::min(lowest, level(ref->transform()->position()));
    std::erase_if(candidates,
                  [&](auto* piece) { return level(piece->transform()->position()) != lowest; });
    std::sort(candidates.begin(), candidates.end(), [&](auto* a, auto* b) {
        return PlanarDistance(a->transform()->position(), player) <
               PlanarDistance(b->transform()->position(), player);
    });
    if (candidates.size() > 10)
        candidates.resize(10);

    float best = std::numeric_limits<float>::infinity();
    Goal chosen;
    std::vector<Vector3> chosenRoute;
    for (const BreakableObject* piece : candidates) {
        const Stand stand = StandFor(*piece);
        float length = 0.0f;
        std::vector<Vector3> route = RouteTo(player, stand, length);
        const float stay = piece->Stats()->CurrentHealth() * settings_.secondsPerHit + 0.5f;
        if (!RouteIsSafe(route, stay))
            continue;
        // Staying on the current piece avoids dithering between two of the same distance.
        const auto bias = bias_.find(piece);
        const float cost = length - (goal_.piece == piece ? 1.5f : 0.0f) +
                           (bias != bias_.end() ? bias->second : 0.0f);
        if (cost < best) {
            best = cost;
            chosen = Goal{Goal::Kind::Furniture, stand.at, piece, stand.reach};
            chosenRoute = std::move(route);
        }
    }
    if (chosen.kind == Goal::Kind::None) {
        // No straight way is safe: carry on along a way round that still is, or find one to the
        // nearest pieces, passing him behind his back or at a distance.
        if (goal_.kind == Goal::Kind::Furniture && detour_ &&
            std::find(candidates.begin(), candidates.end(), goal_.piece) != candidates.end()) {
            std::vector<Vector3> rest{player};
            rest.insert(rest.end(), route_.begin() + static_cast<std::ptrdiff_t>(corner_),
                        route_.end());
            const float stay = goal_.piece->Stats()->CurrentHealth() * settings_.secondsPerHit;
            if (RouteIsSafe(rest, stay + 0.5f)) {
                route_ = std::move(rest);
                corner_ = 0;
                return true;
            }
        }
        for (size_t i = 0; i < std::min<size_t>(candidates.size(), kDetourPieces); ++i) {
            const BreakableObject* piece = candidates[i];
            const Stand stand = StandFor(*piece);
            const float stay = piece->Stats()->CurrentHealth() * settings_.secondsPerHit + 0.5f;
            float length = 0.0f;
            std::vector<Vector3> route = Detour(player, stand, stay, length);
            if (!route.empty() && length < best) {
                best = length;
                chosen = Goal{Goal::Kind::Furniture, stand.at, piece, stand.reach};
                chosenRoute = std::move(route);
            }
        }
        if (chosen.kind == Goal::Kind::None)
            return false;
        detour_ = true;
    } else {
        detour_ = false;
    }
    if (chosen.piece != goal_.piece) {
        inReach_ = false;
        progressFrom_ = player;
        progressSince_ = time;
        lastHealth_ = chosen.piece->Stats()->CurrentHealth();
        lastHitAt_ = time;
        misses_ = 0;
    }
    goal_ = chosen;
    route_ = std::move(chosenRoute);
    corner_ = 0;
    return true;
}

std::vector<Vector3> Bot::Detour(const Vector3& player, const Stand& stand, float stay,
                                 float& length) {
    const Vector3 goal = stand.at;
    if (!hasMesh())
        return {};
    // Spots about the house that he will not see when the player gets there, the ones that
    // lengthen the way least first; only the best few are routed through.
    struct Via {
        Vector3 at;
        float estimate;
    };
    std::vector<Via> vias;
    for (int i = 0; i < kDetourSpots; ++i) {
        Vector3 v;
        if (!mesh_->RandomPoint(
                player, kDetourRadius, [this] { return NextRandom(); }, v))
            break;
        const float eta = PlanarDistance(player, v) / kPlayerSpeed;
        if (!InZone(v) && Exposed(v, eta - 0.3f, eta + 0.5f))
            continue;
        vias.push_back({v, PlanarDistance(player, v) + PlanarDistance(v, goal)});
    }
    std::sort(vias.begin(), vias.end(),
              [](const Via& a, const Via& b) { return a.estimate < b.estimate; });
    if (vias.size() > kDetourRoutes)
        vias.resize(kDetourRoutes);
    std::vector<Vector3> best;
    length = std::numeric_limits<float>::infinity();
    for (const Via& via : vias) {
        float first = 0.0f;
        float second = 0.0f;
        std::vector<Vector3> route = Route(player, via.at, first);
        const std::vector<Vector3> rest = RouteTo(via.at, stand, second);
        route.insert(route.end(), rest.begin() + 1, rest.end());
        if (first + second < length && RouteIsSafe(route, stay)) {
            length = first + second;
            best = std::move(route);
        }
    }
    return best;
}

bool Bot::PlanHide(const Vector3& player) {
    float best = 12.0f;
    bool found = false;
    for (const Box& b : zones_) {
        const Vector3 centre{(b.lo.x + b.hi.x) * 0.5f, b.lo.y, (b.lo.z + b.hi.z) * 0.5f};
        float length = 0.0f;
        std::vector<Vector3> route = Route(player, centre, length);
        if (!RouteIsSafe(route, 0.0f) && !InZone(player))
            length += 20.0f;
        if (length < best) {
            best = length;
            goal_ = Goal{Goal::Kind::Hide, centre, nullptr};
            route_ = std::move(route);
            corner_ = 0;
            found = true;
        }
    }
    return found;
}

bool Bot::PlanPickup(const Vector3& player) {
    for (const auto& ref : pickups_) {
        const engine::GameObject* pickup = ref.get();
        if (pickup == nullptr || !pickup->activeInHierarchy())
            continue;
        float length = 0.0f;
        std::vector<Vector3> route = Route(player, pickup->transform()->position(), length);
        if (!RouteIsSafe(route, 0.5f))
            continue;
        goal_ = Goal{Goal::Kind::Pickup, pickup->transform()->position(), nullptr};
        route_ = std::move(route);
        corner_ = 0;
        return true;
    }
    return false;
}

void Bot::PlanFlee(const Vector3& player) {
    // A reachable spot where he will not see the player from arrival to the end of the
    // forecast, as far from him as can be had for the walk; failing that, the farthest.
    auto nearest = [&](const Vector3& p) {
        float d = std::numeric_limits<float>::infinity();
        for (const Pose& pose : forecast_)
            if (pose.time <= 3.0f)
                d = std::min(d, PlanarDistance(p, pose.at));
        return d;
    };
    auto score = [&](const std::vector<Vector3>& route, float length) {
        const float arrival = length / kPlayerSpeed;
        const bool shelter = !Exposed(route.back(), arrival, kForecastSeconds);
        return std::min(nearest(route.back()), 8.0f) - 0.25f * length +
               (RouteIsSafe(route, 1.0f) ? 10.0f : 0.0f) + (shelter ? 5.0f : 0.0f);
    };
    // Keep to the spot chosen before while it is as good as ever: fresh draws each plan would
    // send the player to and fro.
    float best = -std::numeric_limits<float>::infinity();
    if (goal_.kind == Goal::Kind::Flee) {
        std::vector<Vector3> rest{player};
        rest.insert(rest.end(), route_.begin() + static_cast<std::ptrdiff_t>(corner_),
                    route_.end());
        float length = 0.0f;
        for (size_t i = 1; i < rest.size(); ++i)
            length += PlanarDistance(rest[i - 1], rest[i]);
        best = score(rest, length) + 1.0f;
        route_ = std::move(rest);
        corner_ = 0;
    }
    std::vector<Vector3> candidates;
    if (NeighbourActive()) {
        const Vector3 away = Flat(player - neighbour_->position());
        if (away.magnitude() > 1e-3f)
            candidates.push_back(player + away.normalized() * 5.0f);
    }
    if (hasMesh()) {
        for (int i = 0; i < 12; ++i) {
            Vector3 p;
            if (mesh_->RandomPoint(
                    player, 9.0f, [this] { return NextRandom(); }, p))
                candidates.push_back(p);
        }
    }
    for (const Vector3& c : candidates) {
        float length = 0.0f;
        bool reached = true;
        std::vector<Vector3> route = Route(player, c, length, &reached);
        // A spot past a wall: the walk would end against it.
        if (!reached)
            continue;
        const float s = score(route, length);
        if (s > best) {
            best = s;
            goal_ = Goal{Goal::Kind::Flee, route.back(), nullptr};
            route_ = std::move(route);
            corner_ = 0;
        }
    }
}

void Bot::Plan(const Vector3& player, float time) {
    nextPlan_ = time + settings_.replanInterval;
    if (InZone(player) && Exposed(player, 0.0f, settings_.lookAhead * 2.0f)) {
        goal_ = Goal{Goal::Kind::Hide, player, nullptr};
        route_ = {player};
        corner_ = 1;
        return;
    }
    if (Exposed(player, 0.0f, settings_.lookAhead)) {
        if (!PlanHide(player))
            PlanFlee(player);
        return;
    }
    if (PlanPickup(player) || PlanFurniture(player, time))
        return;
    // Nothing safe to smash: wait where the neighbour will not look, hidden if possible.
    if (Exposed(player, 0.0f, kForecastSeconds)) {
        if (!PlanHide(player))
            PlanFlee(player);
        return;
    }
    goal_ = Goal{};
    route_.clear();
    corner_ = 0;
}

Vector3 Bot::Steer(engine::GameObject& player, float time) {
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
    if (way.sqrMagnitude() > 0.0f || !OnStairs(p))
        return way;
    // Never stop on the stairs: carry on along the route, or off the way the player faces.
    const Vector3 ahead =
        route_.empty() ? Flat(player.transform()->forward()) : Flat(route_.back() - p);
    return ahead.magnitude() > 1e-3f ? ahead.normalized() : Vector3::zero;
}

Vector3 Bot::Decide(const Vector3& p, float time) {
    // A piece fell: plan again. The mesh stays, as it never held counted furniture.
    if (standing() != plannedStanding_) {
        plannedStanding_ = standing();
        nextPlan_ = time;
    }
    std::erase_if(skipped_, [&](const Skipped& s) { return s.until <= time; });
    TrackPatrol(time);
    TimeNeighbour(time);
    Forecast(time);
    const bool goalGone = goal_.kind == Goal::Kind::Furniture && !Standing(goal_.piece);
    if (time >= nextPlan_ || goalGone || goal_.kind == Goal::Kind::None)
        Plan(p, time);

    if (goal_.kind == Goal::Kind::None)
        return Vector3::zero;
    if (time < escapeUntil_ && escapeWay_.magnitude() > 0.5f)
        return escapeWay_;
    const float toGoal = PlanarDistance(p, goal_.point);
    if (goal_.kind == Goal::Kind::Furniture) {
        const float health = goal_.piece->Stats()->CurrentHealth();
        if (health != lastHealth_) {
            lastHealth_ = health;
            lastHitAt_ = time;
            misses_ = 0;
        }
        if (time < backOffUntil_)
            return Flat(p - goal_.point).normalized();
        if (toGoal < goal_.reach) {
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
            const Vector3 toPiece = Flat(goal_.piece->transform()->position() - p);
            if (time - inReachSince_ < kTurnTime && toPiece.magnitude() > 0.2f &&
                Vector3::Dot(facing_, toPiece.normalized()) < kFacingCosine)
                return toPiece.normalized();
            if (time - lastHitAt_ > settings_.hitWait) {
                // Twice in vain from this side: leave it for later, when the way there may
                // come from elsewhere.
                if (++misses_ > 2) {
                    skipped_.push_back({goal_.piece, time + settings_.giveUpTime});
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
    if (goal_.kind == Goal::Kind::Hide && InZone(p) && toGoal < 0.8f)
        return Vector3::zero;
    if (goal_.kind == Goal::Kind::Pickup && toGoal < 0.6f) {
        // Picked up (or not to be had): either way the bot is done with it.
        std::erase_if(pickups_, [&](const auto& ref) {
            return !ref || PlanarDistance(ref->transform()->position(), goal_.point) < 0.01f;
        });
        Plan(p, time);
    }
    if (goal_.kind == Goal::Kind::Flee && toGoal < 0.5f)
        return Vector3::zero;

    // Stuck against something the mesh does not know: leave this goal alone for a while.
    if (PlanarDistance(p, progressFrom_) > settings_.stuckDistance) {
        progressFrom_ = p;
        progressSince_ = time;
    } else if (time - progressSince_ > settings_.stuckTime) {
        // Whatever holds him (fallen pieces, a piece of furniture the mesh runs through) lies
        // the way he was going: step off another way first, a different one each time.
        const Vector3 ahead = Flat((corner_ < route_.size() ? route_[corner_] : goal_.point) - p);
        constexpr float kTurns[] = {180.0f, 120.0f, 240.0f, 90.0f, 270.0f};
        const float turn = kTurns[escapes_++ % std::size(kTurns)] * 0.01745329f;
        const Vector3 a = ahead.magnitude() > 1e-3f ? ahead.normalized() : facing_;
        escapeWay_ = Vector3(a.x * std::cos(turn) - a.z * std::sin(turn), 0.0f,
                             a.x * std::sin(turn) + a.z * std::cos(turn));
        escapeUntil_ = time + settings_.escapeTime;
        if (goal_.piece != nullptr)
            skipped_.push_back({goal_.piece, time + settings_.giveUpTime});
        progressFrom_ = p;
        progressSince_ = time;
        nextPlan_ = escapeUntil_;
        return escapeWay_;
    }

    while (corner_ < route_.size() && PlanarDistance(p, route_[corner_]) < kCornerRadius)
        ++corner_;
    const Vector3 next = corner_ < route_.size() ? route_[corner_] : goal_.point;
    const Vector3 d = Flat(next - p);
    if (d.magnitude() < 1e-3f)
        return Vector3::zero;
    return d.normalized();
}
