// The entity line's sight and chase. A sensor scanning among 200 colliders (it scans 30 times a
// second; goal: under 20 us a scan), and the state-machine neighbour's frame update while he
// follows a moving player on a navigation mesh: his decision plus the agent's path following
// (goal: under 30 us an update).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/RandomGenerator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/destruction/EntityStats.h"
#include "game/level/GameEvent.h"
#include "game/neighbour/AISensor.h"
#include "game/neighbour/NeighborPrototypeBehaviour.h"
#include "game/neighbour/WaypointContainer.h"
#include "tests/kit/LevelKit.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kColliders = 200;
// Layers are indexes here, while the sensor's fields take bit masks: 8 becomes 1 << 8 = 256, and 7
// becomes 128.
constexpr int kSeenLayer = 8;
constexpr int kWallLayer = 7;

using kit::RefTo;
using kit::SetField;

// Adds nothing to its base; it gives the player object an EntityBehaviour component.
class Runner : public EntityBehaviour {
    HS_OBJECT(Runner, EntityBehaviour)
};
HS_DEFINE(Runner, "Bench.Runner") {}

void BM_SensorScan(benchmark::State& state) {
    engine::Runtime rt;
    // The fixed seed lays the things out the same way in each run, so timings can be compared.
    engine::RandomGenerator random(7);
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    auto* sensor = eye->AddComponent<New_Logic::Entity::AI::AISensor>();
    SetField(sensor, "scanLayers", 1 << kSeenLayer);
    SetField(sensor, "occlusionLayers", 1 << kWallLayer);
    // Everything within the 10 m reach, all round the sensor, at heights inside and outside
    // the band; walls across part of the cone.
    for (int i = 0; i < kColliders; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Thing " + std::to_string(i));
        go->SetLayer(kSeenLayer);
        // With sine on x and cosine on z, an angle of 0 lies along +z and 90 along +x. The
        // farthest centre, 9.5 m out, plus the 0.2 m radius stays within the 10 m reach.
        const float angle = random.Range(0.0f, 360.0f) * engine::Mathf::Deg2Rad;
        const float distance = random.Range(1.0f, 9.5f);
        go->transform()->SetPosition(
            {std::sin(angle) * distance, random.Range(-1.5f, 1.5f), std::cos(angle) * distance});
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    }
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->SetLayer(kWallLayer);
        // The walls stand at x = -5, -3, -1, 1, 3 and 5. Each is 0.8 m wide, which leaves gaps of
        // 1.2 m, so the row hides some things and lets others be seen.
        wall->transform()->SetPosition({-5.0f + 2.0f * static_cast<float>(i), 0.5f, 4.0f});
        wall->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 2.0f, 0.2f});
    }
    rt.Step(kDt);
    int seen = 0;
    for (auto _ : state) {
        sensor->Scan();
        // The two lookups are inside the timed loop too, so an iteration costs one scan plus both
        // of them. Nothing moves meanwhile, and the last count is the one reported.
        seen = static_cast<int>(sensor->ObjectsInSight().size());
        benchmark::DoNotOptimize(sensor->GetObjectInSight());
    }
    state.counters["buffered"] = sensor->Count();
    state.counters["in_sight"] = seen;
}
BENCHMARK(BM_SensorScan)->Unit(benchmark::kMicrosecond);

// A level with its controller, a 40 m floor with crates baked into a navigation mesh, a
// patrol route, the neighbour and the player he chases.
struct ChaseLevel {
    // The hold ends with its block, before the roots are awakened. Fields set after AddComponent,
    // such as `bakeOnLoad` and `_waypointContainer`, are therefore in place by the time their
    // objects wake.
    ChaseLevel() {
        {
            engine::Runtime::LifecycleHold hold(rt);
            Build(rt.activeScene());
        }
        for (engine::GameObject* root : rt.activeScene().GetRootGameObjects()) {
            rt.Awaken(root);
        }
    }

    void Build(engine::Scene& scene) {
        using engine::GameObject;
        auto* recorder = GameObject::CreateIn(scene, "Recorder")
                             ->AddComponent<Quillfence::Environment::BreakableRecorder>();
        const kit::LevelScreens screens = kit::BuildLevelScreens(scene);
        kit::BuildLevelController(scene, screens.ui, screens.final.finalUI, recorder,
                                  {.onGameStart = &onGameStart});

        GameObject* floor = GameObject::CreateIn(scene, "Floor");
        // A centre at -0.5 with a height of 1 puts the floor's top at y = 0, the height used for
        // the waypoints and the runner.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        engine::RandomGenerator random(11);
        for (int i = 0; i < 30; ++i) {
            GameObject* crate = GameObject::CreateIn(scene, "Crate");
            // Half a crate's height is 0.5, so it rests on the floor. A centre at 18 plus half the
            // width reaches 18.6, short of the floor's edge at 20.
            crate->transform()->SetPosition(
                {random.Range(-18.0f, 18.0f), 0.5f, random.Range(-18.0f, 18.0f)});
            crate->AddComponent<engine::BoxCollider>()->SetSize({1.2f, 1, 1.2f});
        }
        auto* surface =
            GameObject::CreateIn(scene, "NavMesh")->AddComponent<engine::NavMeshSurface>();
        SetField(surface, "bakeOnLoad", true);

        GameObject* route = GameObject::CreateIn(scene, "Route");
        for (int i = 0; i < 4; ++i) {
            // Gives the corners (-15, -15), (-15, 15), (15, 15) and (15, -15) in x and z.
            // Neighbouring waypoints share a side of the square, so the route goes round it and
            // not across.
            GameObject::CreateIn(scene, "Waypoint", route->transform())
                ->transform()
                ->SetPosition({i < 2 ? -15.0f : 15.0f, 0, i % 3 == 0 ? -15.0f : 15.0f});
        }
        auto* container = route->AddComponent<WaypointContainer>();

        GameObject* npc = GameObject::CreateIn(scene, "Neighbour");
        sensor = npc->AddComponent<New_Logic::Entity::AI::AISensor>();
        SetField(sensor, "scanLayers", 1 << kSeenLayer);
        // The floor's diagonal is about 56.6 m, so a reach of 60 keeps the runner within distance
        // wherever both stand on it.
        SetField(sensor, "distance", 60.0f);
        SetField(sensor, "angle", 180.0f);
        SetField(sensor, "height", 3.0f);
        agent = npc->AddComponent<engine::NavMeshAgent>();
        neighbour = npc->AddComponent<New_Logic::Entity::AI::NeighborPrototypeBehaviour>();
        SetField(neighbour, "_waypointContainer", RefTo(container));
        // Without a delay, the few warm-up frames of the benchmark are enough for him to start
        // following.
        SetField(neighbour, "_followDelay", 0.0f);
        // He never quite catches the runner: the chase goes on.
        SetField(neighbour, "_attackRange", 0.0f);

        runner = GameObject::CreateIn(scene, "Player");
        // Must be a layer named in the sensor's `scanLayers`, or the neighbour would have nobody
        // to chase.
        runner->SetLayer(kSeenLayer);
        runner->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        runner->AddComponent<EntityStats>();
        runner->AddComponent<Runner>();
    }

    // Puts the runner on a circle round the centre at `step` (60 per lap).
    void Run(int step) {
        // One step turns 0.6 degrees, about 0.13 m along the 12 m circle, and 600 steps close it.
        // Step 0 is (0, 0, 12) and step 150 is (12, 0, 0).
        const float a = static_cast<float>(step) * (2.0f * engine::Mathf::PI / 600.0f);
        runner->transform()->SetPosition({std::sin(a) * 12.0f, 0, std::cos(a) * 12.0f});
    }

    // Declared ahead of `rt`, the log capture and the store are in place before the runtime is
    // built and outlast it, since members are destroyed in reverse order.
    engine::LogCapture quiet;
    engine::ScopedPlayerStore store;
    engine::Runtime rt;
    New_Logic::Events::GameEvent onGameStart;
    New_Logic::Entity::AI::AISensor* sensor = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    New_Logic::Entity::AI::NeighborPrototypeBehaviour* neighbour = nullptr;
    engine::GameObject* runner = nullptr;
};

// Brings the neighbour into the chase outside the timing, then measures only his update and his
// agent's tick.
void BM_NeighbourFollowUpdate(benchmark::State& state) {
    ChaseLevel level;
    level.Run(0);
    level.rt.StepFrames(3, kDt);
    level.neighbour->UnlockAllStates();
    level.rt.StepFrames(10, kDt);
    // In another state the timings would describe different work, so an error is reported in place
    // of a figure. SkipWithError does not leave the function, hence the return.
    if (level.neighbour->CurrentState() != New_Logic::Entity::AI::AIState::FOLLOW) {
        state.SkipWithError("the neighbour is not following");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // The runner moves before the clock starts, so his new place is there for the update to
        // react to but costs nothing in the result.
        level.Run(++step);
        const auto start = std::chrono::steady_clock::now();
        // Called directly and not through rt.Step, which keeps the rest of the level's frame out
        // of the time. The tick comes second so that the agent acts on what was just decided.
        level.neighbour->Update();
        level.agent->Tick(kDt);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // Checked again because the state could change during the loop, and the average would then mix
    // chasing with something else.
    if (level.neighbour->CurrentState() != New_Logic::Entity::AI::AIState::FOLLOW) {
        state.SkipWithError("the chase ended");
    }
}
BENCHMARK(BM_NeighbourFollowUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
