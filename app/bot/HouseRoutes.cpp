#include "app/bot/HouseRoutes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/destruction/BreakableObject.h"

using engine::Vector3;

namespace bot {

namespace {

// Metres: ends of a route closer than this in height keep to one floor; a route on one floor
// keeps this far (the player's half-width) out of a stairs volume, its ends excepted.
constexpr float kStoreyRise = 1.0f;
constexpr float kStairsMargin = 0.3f;
constexpr float kStairsClearance = 0.7f;

}  // namespace

Box WorldBoxOf(const engine::BoxCollider& box) {
    const engine::Transform* t = box.transform();
    const Vector3 h = box.size() * 0.5f;
    Box b{Vector3(1e9f, 1e9f, 1e9f), Vector3(-1e9f, -1e9f, -1e9f)};
    for (int i = 0; i < 8; ++i) {
        const Vector3 local(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        const Vector3 w = t->TransformPoint(box.center() + local);
        b.lo = {std::min(b.lo.x, w.x), std::min(b.lo.y, w.y), std::min(b.lo.z, w.z)};
        b.hi = {std::max(b.hi.x, w.x), std::max(b.hi.y, w.y), std::max(b.hi.z, w.z)};
    }
    return b;
}

HouseRoutes::HouseRoutes(engine::Scene& scene) {
    // The stairs stand still: their boxes are taken once.
    for (engine::GameObject* zone : engine::GameObject::FindGameObjectsWithTag("Stairs"))
        if (auto* c = zone->GetComponent<engine::BoxCollider>())
            stairs_.push_back(WorldBoxOf(*c));
    mesh_ = Bake(scene);
    if (!stairs_.empty() && hasMesh())
        floorMesh_ = Bake(scene, stairs_);
}

HouseRoutes::~HouseRoutes() = default;

bool HouseRoutes::hasMesh() const {
    return mesh_ != nullptr && mesh_->polygonCount() > 0;
}

std::unique_ptr<engine::NavMeshData> HouseRoutes::Bake(engine::Scene& scene,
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

bool HouseRoutes::RandomPoint(const Vector3& centre, float radius,
                              const std::function<float()>& random01, Vector3& out) const {
    return hasMesh() && mesh_->RandomPoint(centre, radius, random01, out);
}

bool HouseRoutes::OnStairs(const Vector3& p) const {
    for (const Box& b : stairs_)
        if (p.x > b.lo.x && p.x < b.hi.x && p.z > b.lo.z && p.z < b.hi.z && p.y > b.lo.y &&
            p.y < b.hi.y)
            return true;
    return false;
}

std::vector<Vector3> HouseRoutes::Route(const Vector3& from, const Vector3& to, float& length,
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

bool HouseRoutes::CrossesStairs(const std::vector<Vector3>& route) const {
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

bool HouseRoutes::OverStairs(const Vector3& q) const {
    for (const Box& b : stairs_)
        if (q.x > b.lo.x - kStairsMargin && q.x < b.hi.x + kStairsMargin &&
            q.z > b.lo.z - kStairsMargin && q.z < b.hi.z + kStairsMargin && q.y > b.lo.y - 0.5f &&
            q.y < b.hi.y)
            return true;
    return false;
}

std::vector<Vector3> HouseRoutes::MeshRoute(const engine::NavMeshData& mesh, const Vector3& from,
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

}  // namespace bot
