/*
 * Drives a character controller through a small physics world and checks where it ends up, whether
 * it is grounded, which sides it touched and which hits it reported. The fixture places the player
 * just above the floor; tests then add boxes and move it, either with Walk, which pairs each
 * SimpleMove with a world step, or with bare Move calls. Many expected positions come from the box
 * faces, the capsule radius of 0.5 and a skin gap of 0.08.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"

namespace engine::test {
namespace {

class HitLog : public Behaviour {
public:
    // Hits are copied, so they can be examined after the move that reported them.
    std::vector<ControllerColliderHit> hits;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
};

// A player whose capsule (radius 0.5, height 2, centre 1 m up) stands on the floor.
class CharacterControllerTest : public PhysicsFixture {
protected:
    GameObject* player = nullptr;
    CharacterController* cc = nullptr;
    HitLog* hits = nullptr;

    void SetUp() override {
        PhysicsFixture::SetUp();
        player = GameObject::Create("Player");
        // With the centre 1 m up and half the height below it, the origin is at the feet, so the
        // transform's y is the foot height. It starts one skin width above the floor.
        player->transform()->SetPosition({0, 0.08f, 0});
        cc = player->AddComponent<CharacterController>();
        cc->SetCenter({0, 1, 0});
        hits = player->AddComponent<HitLog>();
    }
    /// Walks `frames` frames at `speed` with SimpleMove (one frame = 0.02 s).
    void Walk(const Vector3& speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The move comes before the step, so that the step sees the new place. At speed 3 one
            // frame covers 0.06 m.
            cc->SimpleMove(speed);
            rt.Step(0.02f);
        }
    }
    float FeetY() const { return player->transform()->position().y; }
};

TEST_F(CharacterControllerTest, GroundedOnTheFloorAndNotAbove) {
    struct Row {
        float gap;
        bool grounded;
    } rows[] = {{0.08f, true}, {0.0f, true}, {0.2f, false}, {0.5f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gap);
        player->transform()->SetPosition({0, r.gap, 0});
        // A move of zero length still has to look for the floor and refresh the grounded state.
        const CollisionFlags flags = cc->Move(Vector3::zero);
        EXPECT_EQ(cc->isGrounded(), r.grounded);
        EXPECT_EQ(HasAny(flags, CollisionFlags::Below), r.grounded);
    }
}

TEST_F(CharacterControllerTest, SimpleMoveFallsWithGravityAndLands) {
    player->transform()->SetPosition({0, 2, 0});
    cc->SimpleMove(Vector3::zero);
    EXPECT_FALSE(cc->isGrounded());
    // 60 frames are 1.2 s, while a free fall of 1.92 m takes about 0.63 s, so there is time to
    // land and settle.
    Walk(Vector3::zero, 60);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(FeetY(), 0.08f, 0.01f) << "rests a skin width above the floor";
    EXPECT_NEAR(cc->velocity().y, 0.0f, 0.2f);
}

TEST_F(CharacterControllerTest, ClimbsStepsUpToTheStepOffsetOnly) {
    struct Row {
        float step;
        bool climbs;
    } rows[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}, {0.8f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        // The box is centred at half its height to stand on the floor, and its front face is at z
        // = 2. A blocked capsule stops near 2 - 0.5 - 0.08 = 1.42, below the 1.6 checked further
        // down.
        GameObject* step = Box("Step", {0, r.step / 2, 3}, {4, r.step, 2}, false);
        player->transform()->SetPosition({0, 0.08f, 0});
        Walk(Vector3::zero, 2);
        Walk({0, 0, 3}, 50);
        const float z = player->transform()->position().z;
        if (r.climbs) {
            EXPECT_NEAR(FeetY(), r.step + 0.08f, 0.02f);
            EXPECT_GT(z, 2.5f);
        } else {
            EXPECT_NEAR(FeetY(), 0.08f, 0.02f);
            EXPECT_LT(z, 1.6f);
            EXPECT_TRUE(HasAny(cc->collisionFlags(), CollisionFlags::Sides));
        }
        // The step must go at once, or it would still stand in the way in the next row.
        Object::DestroyImmediate(step);
    }
}

TEST_F(CharacterControllerTest, StopsAtAWallAndSlidesAlongIt) {
    Box("Wall", {0, 1.5f, 3}, {10, 3, 1}, false);
    Walk({0, 0, 3}, 40);
    // The wall's near face is at 3 - 0.5 = 2.5. The 40 frames ask for 2.4 m, more than the 1.92 m
    // available, so the player ends pressed against it.
    EXPECT_NEAR(player->transform()->position().z, 2.5f - 0.5f - 0.08f, 0.02f);
    EXPECT_TRUE(HasAny(cc->collisionFlags(), CollisionFlags::Sides));
    // Pressed diagonally into the wall it slides sideways at the wall's pace.
    Walk({3, 0, 3}, 20);
    EXPECT_NEAR(player->transform()->position().z, 1.92f, 0.02f);
    EXPECT_GT(player->transform()->position().x, 1.0f);
}

TEST_F(CharacterControllerTest, ReportsWhatItHitsAndPushesNothing) {
    GameObject* crate = Box("Crate", {0, 0.5f, 2}, Vector3::one, true);
    // Lets the crate settle first, so that its start position is not taken while it still moves.
    Run(20);
    const Vector3 crateStart = crate->transform()->position();
    hits->hits.clear();
    // The small downward part makes the moves meet the floor as well as the crate.
    for (int i = 0; i < 30; ++i)
        cc->Move({0, -0.01f, 0.05f});
    // Ends up at the last matching hit. It points into the log, so it is read before anything can
    // add further hits.
    const ControllerColliderHit* crateHit = nullptr;
    for (const auto& h : hits->hits)
        if (h.gameObject() == crate)
            crateHit = &h;
    ASSERT_NE(crateHit, nullptr);
    EXPECT_EQ(crateHit->controller, cc);
    EXPECT_EQ(crateHit->rigidbody(), crate->GetComponent<Rigidbody>());
    EXPECT_NEAR(crateHit->normal.z, -1.0f, 0.05f);
    EXPECT_NEAR(crateHit->point.z, 1.5f, 0.05f);
    EXPECT_NEAR(crateHit->moveDirection.z, Vector3(0, -0.01f, 0.05f).normalized().z, 1e-4f);
    bool sawFloor = false;
    for (const auto& h : hits->hits)
        sawFloor = sawFloor || h.gameObject() == floor;
    EXPECT_TRUE(sawFloor);
    // The moves above did not step the world; a push given to the crate would only show as motion
    // now.
    Run(5);
    EXPECT_LT((crate->transform()->position() - crateStart).magnitude(), 1e-3f);
}

TEST_F(CharacterControllerTest, TriggersNeitherBlockNorMissIt) {
    GameObject* zone = Box("Zone", {0, 1, 2}, {2, 2, 1}, false, true);
    Listen(zone, "zone");
    Walk({0, 0, 3}, 60);
    // The zone ends at z = 2.5, so the capsule is wholly out of it once its centre passes 3.0. The
    // walk asks for 3.6 m.
    EXPECT_GT(player->transform()->position().z, 3.0f);
    EXPECT_NE(std::find(log.begin(), log.end(), "zone TriggerEnter Player"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "zone TriggerExit Player"), log.end());
}

TEST_F(CharacterControllerTest, TeleportAndReenableStartFromTheTransform) {
    Walk(Vector3::zero, 3);
    player->transform()->SetPosition({5, 0.08f, 5});
    cc->Move({0.1f, 0, 0});
    // 5.1 is the teleported position plus the move; starting from the old place would give 0.1.
    EXPECT_NEAR(player->transform()->position().x, 5.1f, 1e-4f);
    cc->SetEnabled(false);
    EXPECT_FALSE(cc->physicsId());
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_NEAR(player->transform()->position().x, 5.1f, 1e-4f) << "a disabled controller stays";
    // Moved while disabled, so enabling has to take up the new position and not the one it was
    // disabled at.
    player->transform()->SetPosition({-5, 0.08f, 0});
    cc->SetEnabled(true);
    cc->Move(Vector3::zero);
    EXPECT_NEAR(player->transform()->position().x, -5.0f, 1e-4f);
    EXPECT_TRUE(cc->isGrounded());
}

}  // namespace
}  // namespace engine::test
