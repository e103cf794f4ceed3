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

// Whether a piece of furniture of footprint sx x sz at (x, z) stands within 1.5 m of a doorway:
// furniture keeps them clear, so that every room can be reached.
bool NearADoor(float x, float z, float sx, float sz) {
    const float rx = sx * 0.5f + 1.5f, rz = sz * 0.5f + 1.5f;
    for (int i = 1; i < 5; ++i) {
        const float line = -20.0f + 8.0f * static_cast<float>(i);
        for (int j = 0; j < 5; ++j) {
            const float middle = -16.0f + 8.0f * static_cast<float>(j);
            if ((std::abs(x - middle) < rx && std::abs(z - line) < rz) ||
                (std::abs(x - line) < rx && std::abs(z - middle) < rz)) {
                return true;
            }
        }
    }
    return false;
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
        const float sx = rng.Range(0.5f, 2.0f), sz = rng.Range(0.5f, 2.0f);
        if ((x > 11 && z > 3 && z < 13) || NearADoor(x, z, sx, sz))
            continue;  // the stair room and the doorways stay clear
        Box(g, {x, y + 0.4f, z}, {sx, 0.8f, sz});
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
    // The stairs as a ramp whose top runs from the ground at (16, 0, 5) to the upper floor's
    // edge at (16, 3, 11), reaching 0.2 m past both ends so that it meets each floor.
    const float rise = 3.0f, run = 6.0f, overlap = 0.2f, thickness = 0.2f;
    const float length = std::sqrt(rise * rise + run * run);
    const Vector3 topMiddle(16, rise * 0.5f, 5.0f + run * 0.5f);
    const Vector3 up(0, run / length, -rise / length);  // the ramp's normal
    const Matrix4x4 ramp = Matrix4x4::TRS(
        topMiddle - up * (thickness * 0.5f),
        Quaternion::Euler(-std::atan2(rise, run) * Mathf::Rad2Deg, 0, 0), Vector3::one);
    g.AddBox(ramp, Vector3::zero, {2, thickness, length + 2.0f * overlap});
    Storey(g, 3.0f, rng);
    return g;
}

const NavMeshGeometry& SharedHouse() {
    static const NavMeshGeometry house = House();
    return house;
}

// The bench's argument: tile side in centimetres, 0 for one tile over the house (the surface's
// default is 640).
NavMeshBuildSettings Tiled(const benchmark::State& state) {
    NavMeshBuildSettings s;
    s.tileSize = static_cast<float>(state.range(0)) / 100.0f;
    return s;
}

void BM_BakeHouse(benchmark::State& state) {
    const NavMeshGeometry& house = SharedHouse();
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMeshData::Build(house, Tiled(state));
        polygons = mesh->polygonCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles"] = house.triangleCount();
}
BENCHMARK(BM_BakeHouse)->Arg(0)->Arg(640)->Unit(benchmark::kMillisecond);

// A piece of furniture broken on the ground floor: the house baked again without its box, from
// the mesh baked with it.
void BM_RebakeWithoutOnePiece(benchmark::State& state) {
    const NavMeshGeometry& house = SharedHouse();
    NavMeshGeometry furnished = house;
    furnished.AddBox(Matrix4x4::identity, {-6, 0.4f, -6}, {1.2f, 0.8f, 0.8f});
    const NavMeshBuildSettings settings = Tiled(state);
    const auto before = NavMeshData::Build(furnished, settings);
    int baked = 0;
    for (auto _ : state) {
        auto mesh = NavMeshData::Rebuild(*before, house, settings);
        baked = mesh->bakedTileCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["baked_tiles"] = baked;
    state.counters["tiles"] = before->tileCount();
}
BENCHMARK(BM_RebakeWithoutOnePiece)->Arg(0)->Arg(640)->Unit(benchmark::kMillisecond);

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
    auto mesh = NavMeshData::Build(SharedHouse(), Tiled(state));
    const std::vector<Vector3> from = PointsOn(*mesh, 1000, 1), to = PointsOn(*mesh, 1000, 2);
    NavMeshPath path;
    // Up the stairs and back: without it the worst queries would be the cheap failures.
    if (!mesh->CalculatePath({-15, 0, -15}, {-15, 3, 15}, path) ||
        path.status() != NavMeshPathStatus::PathComplete) {
        state.SkipWithError("the stairs do not connect the floors");
        return;
    }
    std::vector<double> micros;
    micros.reserve(from.size() * 64);
    int complete = 0, upOrDown = 0;
    for (auto _ : state) {
        complete = upOrDown = 0;
        for (size_t i = 0; i < from.size(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            mesh->CalculatePath(from[i], to[i], path);
            const auto t1 = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            const bool done = path.status() == NavMeshPathStatus::PathComplete;
            complete += done;
            upOrDown += done && std::abs(from[i].y - to[i].y) > 1.5f;
        }
    }
    // Percentiles over every query of every iteration.
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["complete"] = complete;
    state.counters["up_or_down"] = upOrDown;
}
BENCHMARK(BM_PathQueries1000)->Arg(0)->Arg(640)->Unit(benchmark::kMillisecond);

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
