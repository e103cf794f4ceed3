#include "app/bot/WatchedForecast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/bot/Planar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

using engine::Vector3;

namespace bot {

namespace {

// A match looks at the last two seconds of his walk, and takes what was seen then as a
// forecast when he stood within this many metres of it on average, facing about the same way
// (mean cosine). Moments of the running try closer than three seconds to now are not recalled:
// they would match themselves.
constexpr size_t kWindow = 10;
constexpr float kMatchDistance = 0.35f;
constexpr float kMatchFacing = 0.8f;
constexpr size_t kOwnGap = 15;
// Not yet recalled: he walks on at the pace last seen for this long, then stands.
constexpr float kWalkOn = 1.5f;

}  // namespace

WatchedForecast::WatchedForecast(engine::Transform* neighbour, engine::MeshFilter* zone,
                                 NeighbourMemory& memory)
    : NeighbourForecast(neighbour), zone_(zone), memory_(memory) {}

void WatchedForecast::MeasureZone() {
    const engine::Mesh* mesh = zone_ ? zone_->sharedMesh() : nullptr;
    if (mesh == nullptr || mesh->vertices().empty() || !zone_->gameObject()->activeInHierarchy())
        return;
    const engine::Transform* t = zone_->transform();
    Vector3 lo(std::numeric_limits<float>::infinity(), 0.0f,
               std::numeric_limits<float>::infinity());
    Vector3 hi = -lo;
    for (const Vector3& v : mesh->vertices()) {
        const Vector3 local = neighbour_->InverseTransformPoint(t->TransformPoint(v));
        lo = {std::min(lo.x, local.x), 0.0f, std::min(lo.z, local.z)};
        hi = {std::max(hi.x, local.x), 0.0f, std::max(hi.z, local.z)};
    }
    SetSight({SightBox{(lo + hi) * 0.5f, (hi - lo) * 0.5f}});
}

void WatchedForecast::Recall() {
    recalled_ = false;
    const std::vector<NeighbourMemory::Seen>& now = memory_.tries.back();
    if (now.size() < kWindow)
        return;
    float best = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < memory_.tries.size(); ++k) {
        const std::vector<NeighbourMemory::Seen>& track = memory_.tries[k];
        const bool own = k + 1 == memory_.tries.size();
        const size_t last =
            own ? (now.size() > kOwnGap ? now.size() - 1 - kOwnGap : 0) : track.size() - 1;
        for (size_t i = kWindow - 1; i <= last && i + 1 < track.size(); ++i) {
            float distance = 0.0f;
            float facing = 0.0f;
            for (size_t j = 0; j < kWindow; ++j) {
                const NeighbourMemory::Seen& a = track[i - j];
                const NeighbourMemory::Seen& b = now[now.size() - 1 - j];
                distance += PlanarDistance(a.at, b.at);
                facing += Vector3::Dot(a.forward, b.forward);
            }
            distance /= kWindow;
            facing /= kWindow;
            if (distance < kMatchDistance && facing > kMatchFacing && distance < best) {
                best = distance;
                recalled_ = true;
                recalledTry_ = k;
                recalledAt_ = i;
            }
        }
    }
}

void WatchedForecast::Update(float time) {
    poses_.clear();
    if (!active())
        return;
    const Pose now = Now();
    if (appearedAt_ < 0.0f) {
        appearedAt_ = time;
        nextLook_ = time;
        memory_.tries.emplace_back();
    }
    if (time >= nextLook_) {
        nextLook_ += kStep;
        MeasureZone();
        memory_.tries.back().push_back({time - appearedAt_, now.at, now.forward});
        Recall();
    }
    poses_.push_back(now);
    if (recalled_) {
        const std::vector<NeighbourMemory::Seen>& track = memory_.tries[recalledTry_];
        for (size_t j = 1; poses_.size() * kStep <= kHorizon + 1e-3f; ++j) {
            const NeighbourMemory::Seen& seen = track[std::min(recalledAt_ + j, track.size() - 1)];
            poses_.push_back({static_cast<float>(j) * kStep, seen.at, seen.forward});
        }
        return;
    }
    // He walks on as he went over the last look or two, then stands.
    const std::vector<NeighbourMemory::Seen>& seen = memory_.tries.back();
    Vector3 velocity;
    if (seen.size() >= 3) {
        const NeighbourMemory::Seen& a = seen[seen.size() - 3];
        const NeighbourMemory::Seen& b = seen.back();
        if (b.time > a.time)
            velocity = Flat(b.at - a.at) / (b.time - a.time);
    }
    for (size_t j = 1; poses_.size() * kStep <= kHorizon + 1e-3f; ++j) {
        const float t = static_cast<float>(j) * kStep;
        poses_.push_back({t, now.at + velocity * std::min(t, kWalkOn), now.forward});
    }
}

}  // namespace bot
