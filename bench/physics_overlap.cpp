// Sphere overlaps of radius 4 among 500 colliders strewn over a 30 x 30 m level: boxes, spheres
// and capsules, a third of them resting bodies. Each benchmark iteration runs 1,000 queries at
// positions spread over the level, the way a sensor or a furniture search asks every step.
// Goal: each overlap under 5 us.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Times the same sphere queries in two forms, one filling a caller's buffer under a layer mask and
// one returning a container. Each benchmark run builds its own Level, whose constructor places the
// colliders, lets the bodies settle and only then draws the probe points. Both report the time and
// the mean number of hits per query, so a faster result can be checked against the work it did.
constexpr int kColliders = 500;
constexpr int kQueries = 1000;
constexpr float kRadius = 4.0f;
constexpr float kHalfLevel = 15.0f;

struct Level {
    Runtime rt;
    std::vector<Vector3> probes;

    Level() {
        // Reseeding here gives each Level the same starting placements, whichever benchmark runs
        // first.
        Random::Seed(7);
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({2 * kHalfLevel, 1, 2 * kHalfLevel});
        // Starts at 1 because the floor is the first of the 500 colliders.
        for (int i = 1; i < kColliders; ++i) {
            GameObject* go = GameObject::Create("Item");
            go->transform()->SetPosition({Random::Range(-kHalfLevel, kHalfLevel),
                                          Random::Range(0.3f, 2.5f),
                                          Random::Range(-kHalfLevel, kHalfLevel)});
            go->transform()->SetRotation(Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
            switch (i % 3) {
                case 0:
                    go->AddComponent<BoxCollider>()->SetSize({0.6f, 0.5f, 0.8f});
                    break;
                case 1:
                    go->AddComponent<SphereCollider>()->SetRadius(0.3f);
                    break;
                default:
                    go->AddComponent<CapsuleCollider>()->SetRadius(0.25f);
                    break;
            }
            // Layer 6 takes every fourth item, 124 in all, and cuts across the shapes because
            // those repeat every three: item 4 is a sphere, item 8 a capsule, item 12 a box.
            go->SetLayer(i % 4 == 0 ? 6 : 0);
            if (i % 3 == 1)
                go->AddComponent<Rigidbody>();
        }
        // Let the bodies land and fall asleep, as debris in a level does.
        rt.StepFrames(200, 0.02f);
        for (int q = 0; q < kQueries; ++q)
            probes.push_back({Random::Range(-kHalfLevel, kHalfLevel), 1.0f,
                              Random::Range(-kHalfLevel, kHalfLevel)});
    }
};

void BM_OverlapSphereNonAlloc(benchmark::State& state) {
    Level level;
    // The mask -1 has every bit set and so admits all layers, while 1 << 6 admits layer 6 alone.
    const int mask = static_cast<int>(state.range(0));
    // At most 50 colliders fit, which caps the reported hits per overlap here but not in the list
    // variant.
    std::array<Collider*, 50> buffer{};
    long found = 0;
    for (auto _ : state)
        for (const Vector3& p : level.probes)
            found += Physics::OverlapSphereNonAlloc(p, kRadius, buffer, mask);
    // The rate is queries per second and the inversion turns it into seconds per query: 10
    // iterations in 30 ms are 10,000 queries, hence 3 us each.
    state.counters["per_overlap"] =
        benchmark::Counter(double(state.iterations()) * kQueries,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_overlap"] = double(found) / (double(state.iterations()) * kQueries);
}
BENCHMARK(BM_OverlapSphereNonAlloc)
    ->ArgName("mask")
    ->Arg(-1)
    ->Arg(1 << 6)
    ->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereList(benchmark::State& state) {
    Level level;
    long found = 0;
    // The returned container is created and destroyed within the timed loop, so its cost counts.
    for (auto _ : state)
        for (const Vector3& p : level.probes)
            found += long(Physics::OverlapSphere(p, kRadius).size());
    state.counters["per_overlap"] =
        benchmark::Counter(double(state.iterations()) * kQueries,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_overlap"] = double(found) / (double(state.iterations()) * kQueries);
}
BENCHMARK(BM_OverlapSphereList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
