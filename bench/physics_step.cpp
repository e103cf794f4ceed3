// Cost of a physics step: 300 boxes dropped into a room settle over 3 s of game time, either
// strewn over the floor (debris) or heaped three deep. Each iteration runs the engine's physics
// (components, transform write-back and contact tracking included) and the same scene written
// directly against Bullet with the same world settings, back to back, and compares them.
// Reports the cost per step, per awake body, and how many boxes sleep at 3 s.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr int kBoxes = 300;
constexpr int kSteps = 150;  // 3 s at the fixed step
constexpr float kDt = 0.02f;
constexpr float kBoxSize = 0.5f;

struct Placement {
    Vector3 position;
    Quaternion rotation;
};

enum class Layout { Strewn = 0, Heaped = 1 };

// Strewn: a 15 x 20 grid over the 12 x 12 m room, dropped from 0.4 to 1.6 m. Heaped: three
// layers of 10 x 10 boxes 0.7 m apart. Both slightly turned.
std::vector<Placement> Placements(Layout layout) {
    std::vector<Placement> out;
    for (int i = 0; i < kBoxes; ++i) {
        const Quaternion turn =
            Quaternion::Euler(float(i % 7) * 5, float(i % 11) * 9, float(i % 5) * 4);
        if (layout == Layout::Strewn) {
            const int row = i / 15, col = i % 15;
            out.push_back({{-5.25f + float(col) * 0.75f, 0.4f + 0.3f * float(i % 5),
                            -5.5f + float(row) * 0.58f},
                           turn});
        } else {
            const int layer = i / 100, row = (i / 10) % 10, col = i % 10;
            out.push_back({{-3.15f + float(col) * 0.7f + 0.05f * float(layer),
                            0.6f + 0.8f * float(layer), -3.15f + float(row) * 0.7f},
                           turn});
        }
    }
    return out;
}

struct RoomPart {
    Vector3 center, size;
};
const RoomPart kRoom[] = {
    {{0, -0.5f, 0}, {12, 1, 12}}, {{6.5f, 1, 0}, {1, 2, 12}},  {{-6.5f, 1, 0}, {1, 2, 12}},
    {{0, 1, 6.5f}, {12, 2, 1}},   {{0, 1, -6.5f}, {12, 2, 1}},
};

struct RunResult {
    double stepSeconds = 0;  // summed over the timed steps
    long awakeBodySteps = 0;
    int asleepAtEnd = 0;
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

RunResult RunEngine(Layout layout) {
    Runtime rt;
    PhysicsSystem& physics = PhysicsSystem::Get();
    for (const RoomPart& p : kRoom) {
        GameObject* go = GameObject::Create("Room");
        go->transform()->SetPosition(p.center);
        go->AddComponent<BoxCollider>()->SetSize(p.size);
    }
    std::vector<Rigidbody*> bodies;
    for (const Placement& p : Placements(layout)) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->SetPositionAndRotation(p.position, p.rotation);
        go->AddComponent<BoxCollider>()->SetSize({kBoxSize, kBoxSize, kBoxSize});
        bodies.push_back(go->AddComponent<Rigidbody>());
    }
    RunResult r;
    for (int s = 0; s < kSteps; ++s) {
        const auto start = std::chrono::steady_clock::now();
        physics.FixedStep(kDt);
        r.stepSeconds += Seconds(std::chrono::steady_clock::now() - start);
        for (Rigidbody* b : bodies)
            r.awakeBodySteps += b->IsSleeping() ? 0 : 1;
    }
    for (Rigidbody* b : bodies)
        r.asleepAtEnd += b->IsSleeping() ? 1 : 0;
    return r;
}

// The same scene, configured like the engine's world.
RunResult RunBullet(Layout layout) {
    const PhysicsSettings settings;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, settings.gravity.y, 0));
    world.getSolverInfo().m_numIterations = settings.solverIterations;
    world.setForceUpdateAllAabbs(false);
    gDeactivationTime = settings.sleepTime;

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](const Vector3& half, const btTransform& at, float mass) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_friction = 0.6f;
        info.m_startWorldTransform = at;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    };
    for (const RoomPart& p : kRoom)
        add(p.size * 0.5f,
            btTransform(btQuaternion::getIdentity(), btVector3(p.center.x, p.center.y, p.center.z)),
            0);
    // v *= 1 / (1 + drag * dt) per step, as the engine turns its angular drag into Bullet's.
    const btScalar angularDamping = 1.0f - std::pow(1.0f + 0.05f * kDt, -1.0f / kDt);
    std::vector<btRigidBody*> boxes;
    for (const Placement& p : Placements(layout)) {
        // Normalised as a transform stores it, so that both worlds get the very same input.
        const Quaternion q = p.rotation.normalized();
        const btTransform at(btQuaternion(q.x, q.y, q.z, q.w),
                             btVector3(p.position.x, p.position.y, p.position.z));
        btRigidBody* rb = add(Vector3::one * (kBoxSize * 0.5f), at, 1.0f);
        rb->setSleepingThresholds(settings.sleepLinearVelocity,
                                  settings.sleepAngularVelocity * engine::Mathf::Deg2Rad);
        rb->setDamping(0, angularDamping);
        boxes.push_back(rb);
    }
    // A game reads the moved poses back each step.
    std::vector<btTransform> poses(boxes.size());
    RunResult r;
    for (int s = 0; s < kSteps; ++s) {
        const auto start = std::chrono::steady_clock::now();
        world.stepSimulation(kDt, 0);
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i]->isActive())
                poses[i] = boxes[i]->getWorldTransform();
        r.stepSeconds += Seconds(std::chrono::steady_clock::now() - start);
        benchmark::DoNotOptimize(poses.data());
        for (btRigidBody* b : boxes)
            r.awakeBodySteps += b->isActive() ? 1 : 0;
    }
    for (btRigidBody* b : boxes)
        r.asleepAtEnd += b->isActive() ? 0 : 1;
    for (auto& b : bodies)
        world.removeRigidBody(b.get());
    return r;
}

struct Pair {
    double engineStep, bulletStep, enginePerBody;
    int engineAsleep, bulletAsleep;
};
std::vector<Pair> g_pairs[2];

// One iteration settles the scene once with each; its time is the engine's mean step.
void BM_Settle300(benchmark::State& state) {
    const auto layout = static_cast<Layout>(state.range(0));
    for (auto _ : state) {
        const RunResult bullet = RunBullet(layout);
        const RunResult engine = RunEngine(layout);
        const Pair p{engine.stepSeconds / kSteps, bullet.stepSeconds / kSteps,
                     engine.stepSeconds * 1e6 / double(std::max(engine.awakeBodySteps, 1L)),
                     engine.asleepAtEnd, bullet.asleepAtEnd};
        g_pairs[state.range(0)].push_back(p);
        state.SetIterationTime(p.engineStep);
        state.counters["bullet_us"] = p.bulletStep * 1e6;
        state.counters["ratio"] = p.engineStep / p.bulletStep;
        state.counters["us_per_awake_body"] = p.enginePerBody;
        state.counters["asleep_at_3s"] = p.engineAsleep;
    }
}
BENCHMARK(BM_Settle300)
    ->ArgName("heaped")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMicrosecond);

template <class F>
double Median(const std::vector<Pair>& pairs, F&& field) {
    std::vector<double> v;
    for (const Pair& p : pairs)
        v.push_back(field(p));
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* names[] = {"strewn", "heaped"};
    for (int i = 0; i < 2; ++i) {
        const auto& pairs = g_pairs[i];
        if (pairs.empty())
            continue;
        std::printf(
            "\n%s, medians of %zu paired runs: engine %.1f us/step, bullet %.1f us/step, "
            "ratio %.3f (goal <= 1.1); %.2f us per awake body (goal <= 3); asleep at 3 s: "
            "engine %d, bullet %d of %d\n",
            names[i], pairs.size(), Median(pairs, [](const Pair& p) { return p.engineStep; }) * 1e6,
            Median(pairs, [](const Pair& p) { return p.bulletStep; }) * 1e6,
            Median(pairs, [](const Pair& p) { return p.engineStep / p.bulletStep; }),
            Median(pairs, [](const Pair& p) { return p.enginePerBody; }), pairs.back().engineAsleep,
            pairs.back().bulletAsleep, kBoxes);
    }
    return 0;
}
