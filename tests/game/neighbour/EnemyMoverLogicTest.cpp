#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "tests/game/neighbour/PatrolWorld.h"

using hs_test::PatrolSpec;
using hs_test::PatrolWorld;

namespace {

void ExpectDirection(const engine::Vector3& got, const engine::Vector3& expected, float length,
                     const char* what) {
    EXPECT_NEAR(got.x, expected.x * length, 1e-4f) << what;
    EXPECT_NEAR(got.y, expected.y * length, 1e-4f) << what;
    EXPECT_EQ(got.z, 0.0f) << what;
}

TEST(EnemyMoverLogicTest, HiddenUntilPlayStartsWithTheWeaponAway) {
    PatrolWorld w;
    EXPECT_FALSE(w.neighbour->activeSelf());
    EXPECT_FALSE(w.weapon->activeSelf());
    EXPECT_EQ(w.batSound->clip(), w.bat);
    EXPECT_FALSE(w.batSound->loop());
    w.level->StartGame();
    EXPECT_TRUE(w.neighbour->activeSelf());
    EXPECT_FALSE(w.weapon->activeSelf());
}

// Each waypoint reached (a planar distance up to the reach, whatever the height) turns him to
// the next one, and after the last to the first.
TEST(EnemyMoverLogicTest, PatrolVisitsTheWaypointsInACycle) {
    PatrolWorld w;
    w.level->StartGame();
    w.body->SetKinematic(true);
    const std::vector<engine::Vector3>& points = PatrolSpec{}.waypoints;
    w.Step();
    ExpectDirection(w.Direction(), w.DirectionTo(points[0]), 1.0f, "first leg");
    struct Arrival {
        engine::Vector3 at;
        int next;
    };
    const Arrival arrivals[] = {
        {{0.0f, 3.0f, 5.5f}, 1},   // exactly at the reach, two floors up
        {{6.2f, 0.0f, 6.2f}, 2},   // inside the reach
        {{6.0f, 0.0f, 0.49f}, 0},  // back to the first
        {{0.0f, 0.0f, 5.6f}, 1},
    };
    for (const Arrival& a : arrivals) {
        w.Teleport(a.at);
        w.Step();
        w.Step();
        ExpectDirection(w.Direction(), w.DirectionTo(points[static_cast<size_t>(a.next)]), 1.0f,
                        "after an arrival");
    }
    // Just outside the reach he keeps going for the same point.
    w.Teleport({0.0f, 0.0f, -2.0f});
    w.Step(2);
    w.Teleport({0.51f, 0.0f, 6.0f});
    w.Step(2);
    ExpectDirection(w.Direction(), w.DirectionTo(points[1]), 1.0f, "not yet there");
}

// At a stop waypoint he stands for the stop's length still facing it (a 0.4 long direction),
// then heads for the first waypoint, not the next one.
TEST(EnemyMoverLogicTest, StopsHoldHimThenSendHimToTheFirstWaypoint) {
    PatrolSpec spec;
    spec.stops = {1};
    spec.timeOfStop = 1.0f;
    PatrolWorld w(spec);
    w.level->StartGame();
    w.body->SetKinematic(true);
    w.Teleport(spec.waypoints[0]);
    w.Step(2);
    w.Teleport(spec.waypoints[1] + engine::Vector3(0.0f, 0.0f, -0.3f));
    w.Step(2);
    ExpectDirection(w.Direction(), w.DirectionTo(spec.waypoints[1]), 0.4f, "stopped");
    w.StepSeconds(0.9f);
    ExpectDirection(w.Direction(), w.DirectionTo(spec.waypoints[1]), 0.4f, "still stopped");
    w.StepSeconds(0.2f);
    ExpectDirection(w.Direction(), w.DirectionTo(spec.waypoints[0]), 1.0f, "back to the first");
}

TEST(EnemyMoverLogicTest, AStopAtTheFirstWaypointHoldsHimThere) {
    PatrolSpec spec;
    spec.stops = {0};
    spec.timeOfStop = 0.5f;
    PatrolWorld w(spec);
    w.level->StartGame();
    w.body->SetKinematic(true);
    w.Teleport(spec.waypoints[0] + engine::Vector3(0.2f, 0.0f, 0.0f));
    for (int i = 0; i < 5; ++i) {
        w.StepSeconds(0.3f);
        EXPECT_NEAR(w.Direction().magnitude(), 0.4f, 1e-4f) << i;
    }
}

TEST(EnemyMoverLogicTest, AStopAtTheLastWaypointCyclesAsUsual) {
    PatrolSpec spec;
    spec.stops = {2};
    spec.timeOfStop = 0.2f;
    PatrolWorld w(spec);
    w.level->StartGame();
    w.body->SetKinematic(true);
    for (const engine::Vector3& point : spec.waypoints) {
        w.Teleport(point);
        w.Step(2);
    }
    w.StepSeconds(0.4f);
    w.Teleport({3.0f, 0.0f, 0.0f});
    w.Step(2);
    ExpectDirection(w.Direction(), w.DirectionTo(spec.waypoints[0]), 1.0f, "the first again");
}

// Once noticed he runs at the player with his weapon out; the bat sound plays once.
TEST(EnemyMoverLogicTest, ChaseRunsAtThePlayerWithTheWeapon) {
    PatrolWorld w;
    w.level->StartGame();
    w.body->SetKinematic(true);
    w.Step();
    w.level->gameObject()->SendMessage("Noise");
    w.Step();
    ExpectDirection(w.Direction(), w.DirectionTo(w.player->transform()->position()), 1.0f,
                    "at the player");
    EXPECT_TRUE(w.weapon->activeSelf());
    EXPECT_TRUE(w.batSound->isPlaying());
    w.batSound->Stop();
    w.weapon->SetActive(false);
    w.Step(3);
    EXPECT_FALSE(w.batSound->isPlaying()) << "once per level";
    EXPECT_TRUE(w.weapon->activeSelf()) << "shown again on every chase tick";
    w.player->transform()->SetPosition({8.0f, 0.0f, -3.0f});
    w.Step(2);
    ExpectDirection(w.Direction(), w.DirectionTo({8.0f, 0.0f, -3.0f}), 1.0f, "follows him");
}

// The loss turns the direction into the camera's angles; not on a tick that starts a stop.
TEST(EnemyMoverLogicTest, AfterTheLossTheDirectionHoldsTheCameraAngles) {
    PatrolSpec spec;
    spec.stops = {1};
    spec.timeOfStop = 5.0f;
    PatrolWorld w(spec);
    w.level->StartGame();
    w.body->SetKinematic(true);
    w.Step();
    w.level->Loose();
    w.Step();
    const engine::Vector3 angles = w.cameraObject->transform()->eulerAngles();
    EXPECT_NEAR(w.Direction().x, angles.x, 1e-3f);
    EXPECT_NEAR(w.Direction().y, angles.y, 1e-3f);
    w.Teleport(spec.waypoints[0]);
    w.Step(2);
    w.Teleport(spec.waypoints[1] + engine::Vector3(0.0f, 0.0f, -0.3f));
    w.Step(2);
    ExpectDirection(w.Direction(), w.DirectionTo(spec.waypoints[1]), 0.4f, "stopping instead");
}

TEST(EnemyMoverLogicTest, WithoutWaypointsHeStandsAndSaysSo) {
    PatrolSpec spec;
    spec.waypoints.clear();
    PatrolWorld w(spec);
    EXPECT_TRUE(
        w.world.log.HasFragment(engine::LogLevel::Error, "'Neighbour' has no waypoints to patrol"));
    w.level->StartGame();
    w.world.log.Clear();
    w.Step(5);
    EXPECT_EQ(w.Direction(), engine::Vector3::zero);
    EXPECT_EQ(w.world.log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
