/*
 * Checks how the neighbour's body follows the direction his patrol logic asks for: velocity,
 * turning, footstep loops, animation layers and the red zone on the floor. Each test builds a
 * PatrolWorld from a PatrolSpec, starts the game, runs some steps and reads the result. Noise, a
 * win, a loss or game over is then raised on the level to change what he does. The stairs test
 * instead calls the mover's trigger and collision handlers itself, with a hand-made contact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collision.h"
#include "engine/physics/ContactPoint.h"
#include "tests/game/neighbour/PatrolWorld.h"

using hs_test::PatrolSpec;
using hs_test::PatrolWorld;

namespace {

// Drops the vertical part, so that a standstill is judged by ground speed alone.
engine::Vector3 Planar(const engine::Vector3& v) {
    return {v.x, 0.0f, v.z};
}

TEST(EnemyMoverTest, WalksToTheWaypointWithOneFootstepLoop) {
    PatrolWorld w;
    w.level->StartGame();
    w.Step(10);
    const engine::Vector3 v = w.body->velocity();
    EXPECT_GT(v.z, 0.5f) << "toward the first waypoint";
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_EQ(w.footsteps->clip(), w.steps);
    EXPECT_TRUE(w.footsteps->loop());
    EXPECT_TRUE(w.footsteps->isPlaying());
    const float playing = w.footsteps->time();
    w.Step(5);
    // A loop started again on each step would stay near its beginning, so a growing play time
    // shows that it was left running.
    EXPECT_GT(w.footsteps->time(), playing) << "not restarted by every step";
    // Compared as rotations because at a pitch of 90 degrees the same rotation can be written with
    // different Euler angles.
    EXPECT_LT(engine::Quaternion::Angle(w.redZone->localRotation(),
                                        engine::Quaternion::Euler(90.0f, 0.0f, -90.0f)),
              0.01f)
        << "laid flat";
    EXPECT_EQ(w.BaseLayer(), 1) << "run";
}

// Without friction the velocity follows the wish within a few smoothing times, without
// overshooting the speed.
TEST(EnemyMoverTest, VelocitySettlesOnTheSpeed) {
    PatrolSpec spec;
    spec.floating = true;
    // Far enough away that he neither arrives nor turns during the 75 steps.
    spec.waypoints = {{0, 0, 60}};
    PatrolWorld w(spec);
    w.level->StartGame();
    float last = 0.0f;
    for (int i = 0; i < 75; ++i) {
        w.Step();
        const float z = w.body->velocity().z;
        // Each step may not be slower than the one before nor exceed 4, apart from rounding, so a
        // swing around the target speed fails as well as a single overshoot.
        ASSERT_GE(z, last - 1e-4f) << i;
        ASSERT_LE(z, 4.0f + 1e-3f) << i;
        last = z;
    }
    EXPECT_NEAR(last, 4.0f, 0.05f);
}

TEST(EnemyMoverTest, TurnsToFaceWhereHeGoes) {
    PatrolSpec spec;
    spec.waypoints = {{60, 0, 0}};
    PatrolWorld w(spec);
    w.level->StartGame();
    w.StepSeconds(3.0f);
    // A yaw of 0 looks along +z, so a waypoint on +x calls for 90.
    EXPECT_NEAR(w.neighbour->transform()->eulerAngles().y, 90.0f, 1.0f);
}

// During a stop the wish is too short to walk: he stands, silent.
TEST(EnemyMoverTest, StandsDuringAStop) {
    PatrolSpec spec;
    spec.stops = {0};
    spec.timeOfStop = 5.0f;
    // He starts on a waypoint that is also a stop, so the stop begins without any walking.
    spec.neighbourAt = spec.waypoints[0];
    PatrolWorld w(spec);
    w.level->StartGame();
    w.Step(10);
    EXPECT_EQ(w.body->velocity(), engine::Vector3::zero);
    EXPECT_FALSE(w.footsteps->isPlaying());
    EXPECT_EQ(w.BaseLayer(), 0) << "stay";
}

// The chase runs whatever the wish's length and asks for the attack with the run.
TEST(EnemyMoverTest, ChaseRunsEvenThroughAStop) {
    PatrolSpec spec;
    spec.stops = {0};
    spec.timeOfStop = 5.0f;
    spec.neighbourAt = spec.waypoints[0] + engine::Vector3(0.0f, 0.0f, -0.2f);
    // The player stands on the far side from the waypoint, so a negative z speed can only mean the
    // chase and not the patrol.
    spec.playerAt = {0.0f, 0.0f, -6.0f};
    PatrolWorld w(spec);
    w.level->StartGame();
    w.Step(3);
    // Makes sure the stop really holds him before the noise; otherwise the test would show just an
    // ordinary chase.
    ASSERT_NEAR(w.Direction().magnitude(), 0.4f, 1e-4f);
    w.level->gameObject()->SendMessage("Noise");
    w.Step(10);
    EXPECT_LT(w.body->velocity().z, -0.5f) << "toward the player";
    EXPECT_EQ(w.BaseLayer(), 1);
    EXPECT_EQ(w.HandsLayer(), 2) << "running strike";
}

TEST(EnemyMoverTest, AfterTheLossHeStopsFacesTheCameraAndCheers) {
    PatrolWorld w;
    w.level->StartGame();
    w.Step(20);
    ASSERT_TRUE(w.footsteps->isPlaying());
    w.level->Loose();
    w.StepSeconds(3.0f);
    EXPECT_EQ(Planar(w.body->velocity()), engine::Vector3::zero);
    EXPECT_FALSE(w.footsteps->isPlaying());
    EXPECT_EQ(w.BaseLayer(), 5) << "win";
    // The camera's yaw is 30: he faces back along it.
    const float yaw = w.neighbour->transform()->eulerAngles().y;
    // The remainder folds whole turns away: a yaw of 210 against the expected -150 differs by 360,
    // which becomes 0.
    EXPECT_NEAR(std::remainder(yaw - (30.0f - 180.0f), 360.0f), 0.0f, 1.0f) << yaw;
}

TEST(EnemyMoverTest, AfterTheWinHeStands) {
    PatrolWorld w;
    w.level->StartGame();
    w.Step(20);
    w.level->gameObject()->SendMessage("Win");
    w.Step(6);
    EXPECT_EQ(Planar(w.body->velocity()), engine::Vector3::zero);
    EXPECT_FALSE(w.footsteps->isPlaying());
    EXPECT_EQ(w.BaseLayer(), 0);
}

TEST(EnemyMoverTest, GameOverSilencesTheFootsteps) {
    PatrolWorld w;
    w.level->StartGame();
    w.Step(10);
    ASSERT_TRUE(w.footsteps->isPlaying());
    w.level->GameOver(w.player->transform());
    // No step runs in between, so the sound has to stop within the GameOver call itself.
    EXPECT_FALSE(w.footsteps->isPlaying());
}

struct StairsCase {
    const char* name;
    engine::Vector3 waypoint;
    // Vertical over horizontal speed along the slope, and the red zone's pitch.
    float rise;
    // The rise is an absolute ratio; the direction of the vertical speed is checked separately.
    float redZonePitch;
};

// On stairs the velocity runs along the surface last touched, downhill at 80 % of its drop.
TEST(EnemyMoverTest, StairsLayTheVelocityOntoTheSurface) {
    // The slope climbs one unit per unit of x. Uphill keeps the ratio 1 and a pitch of 45;
    // downhill takes 0.8 of the drop, atan(0.8) is about 38.7 degrees, and the pitch becomes about
    // 128.7.
    const StairsCase cases[] = {
        {"Uphill", {10, 0, 0}, 1.0f, 45.0f},
        {"Downhill", {-10, 0, 0}, 0.8f, 90.0f + std::atan(0.8f) * engine::Mathf::Rad2Deg},
    };
    for (const StairsCase& c : cases) {
        PatrolSpec spec;
        spec.waypoints = {c.waypoint};
        spec.floating = true;
        PatrolWorld w(spec);
        w.level->StartGame();
        engine::GameObject* stairs = engine::GameObject::Create("Stairs");
        stairs->SetTag("Stairs");
        auto* volume = stairs->AddComponent<engine::BoxCollider>();
        volume->SetTrigger(true);
        // Both facts are needed before the steps: the tagged trigger says he is on stairs, and the
        // contact's normal gives the surface to follow.
        w.mover->OnTriggerEnter(*volume);
        // A slope rising toward +x.
        engine::Collision touch;
        engine::ContactPoint contact;
        contact.normal = engine::Vector3(-1.0f, 1.0f, 0.0f).normalized();
        touch.contacts.push_back(contact);
        w.mover->OnCollisionStay(touch);
        w.Step(10);
        const engine::Vector3 v = w.body->velocity();
        // Shows that he moves at all, so that the ratio below means something.
        EXPECT_GT(std::fabs(v.x), 0.1f) << c.name;
        EXPECT_NEAR(std::fabs(v.y / v.x), c.rise, 1e-3f) << c.name;
        EXPECT_EQ(v.y > 0.0f, c.waypoint.x > 0.0f) << c.name;
        EXPECT_LT(
            engine::Quaternion::Angle(w.redZone->localRotation(),
                                      engine::Quaternion::Euler(c.redZonePitch, 0.0f, -90.0f)),
            0.01f)
            << c.name;
        EXPECT_EQ(w.footsteps->clip(), w.stairSteps) << c.name;
        // Off the stairs the floor loop takes over again.
        w.mover->OnTriggerExit(*volume);
        w.Step();
        EXPECT_EQ(w.footsteps->clip(), w.steps) << c.name;
    }
}

}  // namespace
