// Navigation costs on a 40 m x 40 m two-storey house: baking, path queries, agents.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/RandomGenerator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"

using namespace engine;

namespace {

void Box(NavMeshGeometry& g, Vector3 center, Vector3 size) {
    g.AddBox(Matrix4x4::identity, center, size);
}

// One storey at height y: a 5 x 5 grid of 8 m rooms with 1.8 m doorways, and furniture.
void Storey(NavMeshGeometry& g, float y, RandomGenerator& rng) {
    const float h = 2.8f, t = 0.2f;
    for (int i = 0; i <= 5; ++i) {
        const float c = -20.0f + 8.0f * static_cast<float>(i);
        for (int j = 0; j < 5; ++j) {
            const float a = -20.0f + 8.0f * static_cast<float>(j);
            const bool outer = i == 0 || i == 5;
            // Wall pieces along x and along z, each with a doorway unless outer.
            const float door = outer ? 0.0f : 1.8f;
            const float piece = (8.0f - door) * 0.5f;
            Box(g, {a + piece * 0.5f, y + h * 0.5f, c}, {piece, h, t});
            Box(g, {a + 8.0f - piece * 0.5f, y + h * 0.5f, c}, {piece, h, t});
            Box(g, {c, y + h * 0.5f, a + piece * 0.5f}, {t, h, piece});
            Box(g, {c, y + h * 0.5f, a + 8.0f - piece * 0.5f}, {t, h, piece});
        }
    }
    for (int k = 0; k < 60; ++k) {
        const float x = rng.Range(-19.0f, 19.0f), z = rng.Range(-19.0f, 19.0f);
        if (x > 11 && z > 3 && z < 13)
            continue;  // the stair room stays clear
        Box(g, {x, y + 0.4f, z}, {rng.Range(0.5f, 2.0f), 0.8f, rng.Range(0.5f, 2.0f)});
    }
}

NavMeshGeometry House() {
    NavMeshGeometry g;
    RandomGenerator rng(42);
    Box(g, {0, -0.1f, 0}, {40, 0.2f, 40});
    Storey(g, 0.0f, rng);
    // Upper floor, open above the stairs in the room at x 12..20, z 4..12.
    Box(g, {-3.5f, 2.9f, 0}, {33, 0.2f, 40});
    Box(g, {18.5f, 2.9f, 0}, {3, 0.2f, 40});
    Box(g, {15, 2.9f, -8}, {4, 0.2f, 24});
    Box(g, {15, 2.9f, 15.5f}, {4, 0.2f, 9});
    // The stairs as a ramp from (16, 0, 5) up to (16, 3, 11).
    const float pitch = std::atan2(3.0f, 6.0f) * Mathf::Rad2Deg;
    const Matrix4x4 ramp =
        Matrix4x4::TRS({16, 1.4f, 8}, Quaternion::Euler(-pitch, 0, 0), Vector3::one);
    g.AddBox(ramp, Vector3::zero, {2, 0.2f, std::sqrt(45.0f)});
    Storey(g, 3.0f, rng);
    return g;
}

const NavMeshGeometry& SharedHouse() {
    static const NavMeshGeometry house = House();
    return house;
}

void BM_BakeHouse(benchmark::State& state) {
    const NavMeshGeometry& house = SharedHouse();
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMeshData::Build(house, {});
        polygons = mesh->polygonCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles"] = house.triangleCount();
}
BENCHMARK(BM_BakeHouse)->Unit(benchmark::kMillisecond);

std::vector<Vector3> PointsOn(const NavMeshData& mesh, int count, uint32_t seed) {
    RandomGenerator rng(seed);
    std::vector<Vector3> points;
    while (static_cast<int>(points.size()) < count) {
        NavMeshHit hit;
        const Vector3 probe(rng.Range(-19.0f, 19.0f), rng.value() < 0.5f ? 0.0f : 3.0f,
                            rng.Range(-19.0f, 19.0f));
        if (mesh.SamplePosition(probe, hit, 1.0f))
            points.push_back(hit.position);
    }
    return points;
}

void BM_PathQueries1000(benchmark::State& state) {
    auto mesh = NavMeshData::Build(SharedHouse(), {});
    const std::vector<Vector3> from = PointsOn(*mesh, 1000, 1), to = PointsOn(*mesh, 1000, 2);
    std::vector<double> micros(1000);
    NavMeshPath path;
    int complete = 0;
    for (auto _ : state) {
        complete = 0;
        for (size_t i = 0; i < from.size(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            mesh->CalculatePath(from[i], to[i], path);
            const auto t1 = std::chrono::steady_clock::now();
            micros[i] = std::chrono::duration<double, std::micro>(t1 - t0).count();
            complete += path.status() == NavMeshPathStatus::PathComplete;
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[500];
    state.counters["p99_us"] = micros[990];
    state.counters["complete"] = complete;
}
BENCHMARK(BM_PathQueries1000)->Unit(benchmark::kMillisecond);

void BM_Agents100OneFrame(benchmark::State& state) {
    Runtime rt;
    auto* surface = GameObject::Create("House")->AddComponent<NavMeshSurface>();
    surface->BuildNavMesh(SharedHouse());
    const std::vector<Vector3> starts = PointsOn(*surface->navMeshData(), 100, 3);
    const std::vector<Vector3> goals = PointsOn(*surface->navMeshData(), 400, 4);
    std::vector<NavMeshAgent*> agents;
    for (const Vector3& p : starts) {
        GameObject* go = GameObject::Create("Agent");
        go->transform()->SetPosition(p);
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    size_t next = 0;
    for (NavMeshAgent* a : agents)
        a->SetDestination(goals[next++ % goals.size()]);
    NavigationSystem& system = rt.GetOrAdd<NavigationSystem>();
    for (auto _ : state) {
        system.Advance(1.0f / 60.0f);
        // Arrived agents get a new goal, as a patrol would.
        for (NavMeshAgent* a : agents)
            if (!a->hasPath())
                a->SetDestination(goals[next++ % goals.size()]);
    }
}
BENCHMARK(BM_Agents100OneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
