/*
 * Checks how PlayerMoverInput turns touches into a direction and into the level's start signals.
 * InputWorld stores keys, opens a level with a player and counts the starts; tests then press,
 * move or release the finger, step the world and read MoveDirection. A touch is anchored where it
 * goes down, and only a drag of more than 50 pixels from that anchor gives a direction and starts
 * play, while the first touch alone already runs the clock and sends the report. After a win the
 * same call returns the camera's angles instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/ui/FinalUI.h"
#include "tests/game/destruction/BreakableScene.h"
#include "tests/game/player/PlayerWorld.h"

using hs_test::PlayerOptions;
using hs_test::PlayerParts;
using hs_test::PlayerWorld;

namespace {

// Tests give drags as offsets from this point, so the finger ends at kDown + drag.
constexpr engine::Vector2 kDown{540.0f, 700.0f};

// What a level holds besides the player.
struct Setup {
    float cameraYaw = 0.0f;
    bool shooter = false;
    // Stored keys before the level opens.
    std::vector<std::pair<const char*, int32_t>> stored = {};
};

// A player and the counters of what the level sees.
struct InputWorld {
    // The keys are stored before Open because starting the player already reads and updates them.
    // The start callback captures this, so an InputWorld must stay in place.
    explicit InputWorld(PlayerOptions options = {}, const Setup& setup = {}) {
        for (const auto& [key, value] : setup.stored) {
            hs_test::LevelWorld::Store(key, value);
        }
        const float cameraYaw = setup.cameraYaw;
        const bool withShooter = setup.shooter;
        w.Open([&](engine::Scene& scene) {
            w.AddFloor(scene);
            w.AddCamera(scene, cameraYaw);
            p = w.AddPlayer(scene, options);
            // Placed far from the player so that he cannot reach it by accident; breaking it wins
            // the level.
            breakable = hs_test::AddBreakable(scene, {.position = {25.0f, 0.0f, 25.0f}});
            if (withShooter) {
                // The object carries no component: its active presence under this name is enough
                // to block touches.
                engine::GameObject::CreateIn(scene, "Shooter");
            }
            engine::GameObject::CreateIn(scene, "Tutor");
        });
        w.level->StartGameEvent.Add([this] { ++starts; });
    }
    // Presses at kDown, then holds the finger `drag` away from it.
    void Drag(engine::Vector2 drag) {
        // The press needs a step of its own so that the anchor is taken at kDown before the finger
        // moves. The move is not stepped here, so callers must step before they read a result.
        w.Press(kDown);
        w.Step();
        w.MoveTo(kDown + drag);
    }
    // Null once the first touch has removed the hint.
    engine::GameObject* Tutor() const { return engine::GameObject::Find("Tutor"); }
    bool Clock() const {
        return engine::Object::FindObjectOfType<Quillfence::UIHandling::FinalUI>()->levelGo;
    }

    PlayerWorld w;
    PlayerParts p;
    engine::Ref<BreakableObject> breakable;
    int starts = 0;
};

// Without a mover and a breaker the input can be checked alone: the player is not driven, and the
// test itself has to ask for the direction.
PlayerOptions InputOnly() {
    PlayerOptions o;
    o.withMover = false;
    o.withBreaker = false;
    return o;
}
const PlayerOptions kInputOnly = InputOnly();

TEST(PlayerMoverInputTest, DeadZoneOfFiftyPixels) {
    struct Row {
        engine::Vector2 drag;
        bool decisive;
    };
    // The limit is on the drag's length, not on each axis: (30, 40) has length 50 and is still
    // inside, as is exactly 50 on one axis, while 51 is outside.
    const Row rows[] = {
        {{0.0f, 50.0f}, false}, {{-50.0f, 0.0f}, false}, {{30.0f, 40.0f}, false},
        {{0.0f, 51.0f}, true},  {{-51.0f, 0.0f}, true},  {{0.0f, -300.0f}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.drag.x << ", " << row.drag.y);
        // Each row needs its own level, since play starts only once in a level.
        InputWorld in(kInputOnly);
        in.Drag(row.drag);
        in.w.Step();
        // Asked for before the starts are counted, because no mover is there to ask during the
        // step.
        const engine::Vector3 d = in.p.input->MoveDirection();
        EXPECT_EQ(in.starts, row.decisive ? 1 : 0);
        if (row.decisive) {
            // A unit vector toward the finger, whatever the drag length.
            EXPECT_NEAR(d.x, row.drag.normalized().x, 1e-5f);
            EXPECT_NEAR(d.y, row.drag.normalized().y, 1e-5f);
            EXPECT_EQ(d.z, 0.0f);
        } else {
            EXPECT_EQ(d, engine::Vector3::zero);
        }
    }
}

TEST(PlayerMoverInputTest, TheDecisiveDragMovesThePlayerOnTheSameStep) {
    // The two lengths lie on either side of the dead zone, so the same code checks both the start
    // and its absence.
    for (float length : {50.0f, 51.0f}) {
        SCOPED_TRACE(length);
        InputWorld in;
        in.w.Press(kDown);
        in.w.Step(3);
        const engine::Vector3 before = in.p.root->transform()->position();
        EXPECT_EQ(in.starts, 0);
        EXPECT_LT(in.p.body->velocity().z, 1e-3f);

        // One frame, one physics step: play starts and the body goes forward on it.
        in.w.MoveTo(kDown + engine::Vector2(0.0f, length));
        in.w.Step();
        const bool decisive = length > 50.0f;
        EXPECT_EQ(in.starts, decisive ? 1 : 0);
        // Compares two booleans, so for the 50 pixel drag it also demands that the body did not
        // move forward.
        EXPECT_EQ(in.p.root->transform()->position().z > before.z + 1e-4f, decisive);
    }
}

TEST(PlayerMoverInputTest, LongerDragsGiveTheSameSpeed) {
    std::vector<engine::Vector3> velocities;
    for (float length : {60.0f, 300.0f}) {
        InputWorld in;
        // The 0.6 and 0.8 split keeps the drag as long as length says: 60 gives (36, 48) and 300
        // gives (180, 240), both in the same direction and past the dead zone.
        in.Drag({length * 0.6f, length * 0.8f});
        in.w.Step(40);
        velocities.push_back(in.p.body->velocity());
    }
    // Rules out a false pass in which neither player moves and both velocities are zero.
    EXPECT_GT(velocities[0].magnitude(), 1.0f);
    EXPECT_NEAR(velocities[0].x, velocities[1].x, 1e-4f);
    EXPECT_NEAR(velocities[0].z, velocities[1].z, 1e-4f);
}

TEST(PlayerMoverInputTest, TheCameraHeadingTurnsTheDrag) {
    struct Row {
        float yaw;
        engine::Vector2 drag;
        engine::Vector2 world;
    };
    // The direction's x and y stand for world x and z. At yaw 90 the camera looks along +x, so a
    // drag up becomes (1, 0) and a drag to the right becomes (0, -1).
    const Row rows[] = {
        {0.0f, {0.0f, 100.0f}, {0.0f, 1.0f}},
        {90.0f, {0.0f, 100.0f}, {1.0f, 0.0f}},
        {90.0f, {100.0f, 0.0f}, {0.0f, -1.0f}},
        {180.0f, {0.0f, 100.0f}, {0.0f, -1.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yaw);
        InputWorld in(kInputOnly, {.cameraYaw = row.yaw});
        in.Drag(row.drag);
        in.w.Step();
        const engine::Vector3 d = in.p.input->MoveDirection();
        EXPECT_NEAR(d.x, row.world.x, 1e-4f);
        EXPECT_NEAR(d.y, row.world.y, 1e-4f);
    }
}

TEST(PlayerMoverInputTest, LiftingTheFingerReanchorsTheDrag) {
    InputWorld in(kInputOnly);
    in.Drag({200.0f, 0.0f});
    in.w.Step();
    EXPECT_NEAR(in.p.input->MoveDirection().x, 1.0f, 1e-5f);
    in.w.Release();
    in.w.Step();
    EXPECT_EQ(in.p.input->MoveDirection(), engine::Vector3::zero);

    // Down far to the right of the old anchor, then a short drag up: only the new anchor counts.
    const engine::Vector2 second{900.0f, 300.0f};
    in.w.Press(second);
    in.w.Step();
    EXPECT_EQ(in.p.input->MoveDirection(), engine::Vector3::zero);
    // Measured from the old anchor at (540, 700), this point would be (360, -320) away and give a
    // direction down and to the right; from the new one it is straight up by 80.
    in.w.MoveTo(second + engine::Vector2(0.0f, 80.0f));
    in.w.Step();
    const engine::Vector3 d = in.p.input->MoveDirection();
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    EXPECT_NEAR(d.y, 1.0f, 1e-5f);
}

TEST(PlayerMoverInputTest, FirstTouchStartsTheClockAndReportsOnce) {
    InputWorld in(kInputOnly, {.stored = {{"levelTry", 3}, {"LevelCount", 5}, {"LevelLoop", 2}}});
    // Every start of a player character counts one try.
    EXPECT_EQ(hs_test::LevelWorld::Stored("levelTry"), 4);
    EXPECT_FALSE(in.Clock());
    ASSERT_NE(in.Tutor(), nullptr);

    // A tap: the hint goes, the clock runs and the start is reported, but play does not start.
    in.w.Press(kDown);
    in.w.Step();
    in.w.Release();
    in.w.Step();
    EXPECT_EQ(in.Tutor(), nullptr);
    EXPECT_TRUE(in.Clock());
    EXPECT_EQ(in.starts, 0);
    // The try number sent is the one already raised from 3 to 4, not the stored 3.
    ASSERT_EQ(in.w.analytics->levelStarts, std::vector<int32_t>{4});
    ASSERT_EQ(in.w.analytics->starts.size(), 1u);
    const auto& report = in.w.analytics->starts[0];
    // The names cross over here: levelNumber carries the stored LevelCount, 5, while levelCount
    // carries the try number, 4.
    EXPECT_EQ(report.levelNumber, 5);
    EXPECT_EQ(report.levelName, "Kitchen");
    EXPECT_EQ(report.levelCount, 4);
    EXPECT_EQ(report.levelLoop, 2);

    // A second touch, this time past the dead zone, starts play but must not send a second report.
    in.Drag({0.0f, 120.0f});
    in.w.Step();
    // The result is dropped on purpose: the call is made so that the drag is evaluated before the
    // starts are counted.
    in.p.input->MoveDirection();
    EXPECT_EQ(in.starts, 1);
    EXPECT_EQ(in.w.analytics->starts.size(), 1u);
}

TEST(PlayerMoverInputTest, AnActiveShooterBlocksTouches) {
    InputWorld in(kInputOnly, {.shooter = true});
    // At 200 pixels this drag would start play if touches were not blocked.
    in.Drag({0.0f, 200.0f});
    in.w.Step(3);
    EXPECT_EQ(in.p.input->MoveDirection(), engine::Vector3::zero);
    EXPECT_EQ(in.starts, 0);
    EXPECT_NE(in.Tutor(), nullptr);
    EXPECT_FALSE(in.Clock());
    EXPECT_TRUE(in.w.analytics->starts.empty());

    // Once it is gone, the held finger counts from where it is.
    engine::GameObject::Find("Shooter")->SetActive(false);
    in.w.Step();
    // The finger is already 200 pixels from kDown, yet the direction is zero: the anchor is taken
    // at (540, 900), where the finger was when the block ended.
    EXPECT_EQ(in.p.input->MoveDirection(), engine::Vector3::zero);
    EXPECT_TRUE(in.Clock());
    // Now at (540, 1000), the finger is 100 pixels above the new anchor and so outside the dead
    // zone.
    in.w.MoveTo(kDown + engine::Vector2(0.0f, 300.0f));
    in.w.Step();
    EXPECT_NEAR(in.p.input->MoveDirection().y, 1.0f, 1e-5f);
    EXPECT_EQ(in.starts, 1);
}

TEST(PlayerMoverInputTest, AfterTheWinThePlayerFacesTheCamera) {
    // Uses the full player, because the turn at the end is carried out by his mover.
    InputWorld in({}, {.cameraYaw = 30.0f});
    in.Drag({0.0f, 200.0f});
    in.w.Step(20);
    in.w.Release();
    hs_test::Hit(in.breakable.get(), 1);
    ASSERT_TRUE(in.w.level->HeroIsWin());
    // Nobody touches the screen: the direction carries the camera's angles.
    const engine::Vector3 angles = in.p.input->MoveDirection();
    EXPECT_NEAR(angles.y, 30.0f, 1e-3f);
    EXPECT_NEAR(angles.x, 45.0f, 1e-3f);
    // Every step starts a new short turn from where the body is: it closes in on the camera.
    in.w.Step(100);
    EXPECT_LT(in.p.body->velocity().magnitude(), 0.05f);
    // To face a camera that looks along yaw 30 the player must look the opposite way, at 30 - 180
    // = -150 degrees.
    const engine::Quaternion facing = engine::Quaternion::Euler(0.0f, 30.0f - 180.0f, 0.0f);
    EXPECT_LT(engine::Quaternion::Angle(in.p.root->transform()->rotation(), facing), 0.5f);
}

}  // namespace
