/*
 * Checks when a Behaviour's callbacks run, in which order, and what holds them back. Recorder
 * appends a labelled line to one shared list for each callback, and the tests clear that list
 * between steps to see just the calls of the next action. Creation, activation and enabling act at
 * once, while Start and the updates wait for a frame stepped by the Runtime. The last tests cover
 * exceptions, the mask of overridden callbacks and the link between frame time and fixed steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Global rather than a member of Recorder, so that OnDestroy can still be read after the component
// is gone.
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
    HS_OBJECT(Recorder, Behaviour)
    std::string label = "r";
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(label + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};
HS_DEFINE(Recorder, "Test.Recorder") {
    c.Field("label", &Recorder::label);
}

// Counts before it throws, so the number shows how often Update was entered.
class Thrower : public Behaviour {
    HS_OBJECT(Thrower, Behaviour)
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};
HS_DEFINE(Thrower, "Test.Thrower") {}

// Overrides nothing and is never created; only its type is used, for the callback mask.
class Idle : public Behaviour {};

class LifecycleTest : public ::testing::Test {
protected:
    // The list outlives each test, so whatever earlier tests left in it has to be dropped here.
    void SetUp() override { g_calls.clear(); }
    Runtime rt;
};
}  // namespace

TEST_F(LifecycleTest, OrderOfCallsThroughAFrameAndTeardown) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    // On an active object both calls come from within AddComponent, before any frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_calls.clear();
    rt.Step(0.02f);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    // Only marks the object. The next frame still runs its updates in full, and OnDisable and
    // OnDestroy follow after LateUpdate.
    Object::Destroy(go);
    EXPECT_TRUE(g_calls.empty()) << "Destroy waits for the end of the frame";
    rt.Step(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate",
                                                 "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, ActivationChangesAcrossTheHierarchy) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    // Must come before AddComponent, or Awake would run at once and the first row would find
    // nothing left to do.
    parent->SetActive(false);
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty()) << "no Awake while the hierarchy is inactive";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    struct Row {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // Each row starts from the state the previous one left, so their order is part of the test.
    // Enabling under an inactive parent calls nothing by itself; the later activation then brings
    // OnEnable, without a second Awake.
    std::vector<Row> rows = {
        {"activate parent", [&] { parent->SetActive(true); }, {"r.Awake", "r.OnEnable"}},
        {"disable behaviour", [&] { r->SetEnabled(false); }, {"r.OnDisable"}},
        {"deactivate while disabled", [&] { parent->SetActive(false); }, {}},
        {"enable while inactive", [&] { r->SetEnabled(true); }, {}},
        {"reactivate", [&] { parent->SetActive(true); }, {"r.OnEnable"}},
        {"deactivate child", [&] { child->SetActive(false); }, {"r.OnDisable"}},
        {"reparent out of the inactive child? no: reactivate",
         [&] { child->SetActive(true); },
         {"r.OnEnable"}},
    };
    for (auto& row : rows) {
        g_calls.clear();
        row.act();
        EXPECT_EQ(g_calls, row.expected) << row.what;
    }
    g_calls.clear();
    rt.Step(0.02f);
    EXPECT_EQ(g_calls.front(), "r.Start") << "Start runs once, on the first frame it is active";
}

TEST_F(LifecycleTest, StartWaitsUntilTheBehaviourIsFirstEnabled) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Awake and OnEnable have already run by now, but Start has not, as no frame has passed.
    r->SetEnabled(false);
    g_calls.clear();
    rt.Step(0.02f);
    EXPECT_TRUE(g_calls.empty());
    r->SetEnabled(true);
    rt.Step(0.02f);
    // Entry 0 is the OnEnable from SetEnabled, so Start is the first call of the frame itself.
    EXPECT_EQ(g_calls[1], "r.Start");
}

TEST_F(LifecycleTest, AnExceptionIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    GameObject* go = GameObject::Create("bad");
    auto* t = go->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Recorder>();
    rt.StepFrames(2, 0.02f);
    // Two frames, two calls: a behaviour that throws is not switched off and is tried again in the
    // next frame.
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Update"), 2);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "Update of Test.Thrower on 'bad' failed: boom"));
}

TEST_F(LifecycleTest, OnlyOverriddenTicksAreListed) {
    EXPECT_EQ(CallbackMaskOf<Idle>(), 0u);
    // Equality, not a bit test: Thrower's mask holds the Update bit and nothing else.
    EXPECT_EQ(CallbackMaskOf<Thrower>(), static_cast<uint32_t>(Behaviour::kUpdate));
}

TEST_F(LifecycleTest, TimeScaleZeroFreezesGameTimeAndPhysicsSteps) {
    GameObject::Create("a")->AddComponent<Recorder>();
    // One frame at normal speed first, so that Start is out of the way and game time stands at
    // 0.02.
    rt.Step(0.02f);
    Time::SetTimeScale(0);
    g_calls.clear();
    rt.StepFrames(3, 0.02f);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.FixedUpdate"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Update"), 3);
    EXPECT_FLOAT_EQ(Time::time(), 0.02f);
    // All four frames count here, 4 * 0.02 = 0.08, while game time kept only the first.
    EXPECT_NEAR(Time::unscaledTime(), 0.08f, 1e-6);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    GameObject::Create("a")->AddComponent<Recorder>();
    rt.StepFrames(60, 1.0f / 60.0f);
    // Sixty frames make one second of game time, and 50 steps in it mean a fixed step of 0.02 s.
    // Frames are shorter than that, so some of them run no FixedUpdate.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.FixedUpdate"), 50);
}
