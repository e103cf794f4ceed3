/*
 * Sets rigid bodies up, steps the world a known number of times and compares pose, velocity, sleep
 * state or collider attachment with results worked out by hand. The numbers rest on a 0.02 s step
 * and a floor whose top is at y 0, so a 1 m box rests with its centre at 0.5. Tests that loop
 * destroy their object at the end of each pass, so that it cannot touch the next one.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class RigidbodyTest : public PhysicsFixture {
protected:
    /// A 1 m box body floating at `at` without gravity.
    Rigidbody* Floating(const Vector3& at, float mass = 1.0f) {
        GameObject* go = Box("Body", at, Vector3::one, true);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetMass(mass);
        return rb;
    }
};

TEST_F(RigidbodyTest, FallsAndWritesItsPoseBack) {
    GameObject* box = Box("Box", {0, 3, 0}, Vector3::one, true);
    Run(100);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndStepAsDocumented) {
    struct Row {
        ForceMode mode;
        float expectedSpeed;  // after one 0.02 s step, mass 2, push 10
    } rows[] = {
        {ForceMode::Force, 0.1f},
        {ForceMode::Acceleration, 0.2f},
        {ForceMode::Impulse, 5.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    // Force gives 10 / 2 * 0.02 = 0.1, Acceleration drops the mass for 10 * 0.02 = 0.2, Impulse
    // drops the time for 10 / 2 = 5, and VelocityChange drops both for 10.
    for (const Row& r : rows) {
        Rigidbody* rb = Floating({0, 5, 0}, 2.0f);
        rb->SetAngularDrag(0);
        rb->AddForce({0, 0, 10}, r.mode);
        Run(1);
        EXPECT_NEAR(rb->velocity().z, r.expectedSpeed, 1e-4f) << static_cast<int>(r.mode);
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(RigidbodyTest, DragSlowsByItsFactorEachStep) {
    Rigidbody* rb = Floating({0, 5, 0});
    rb->SetDrag(5);
    rb->SetVelocity({10, 0, 0});
    Run(1);
    // The step divides by 1 + drag * dt, here 10 / 1.1 = 9.09. Multiplying by 1 - drag * dt would
    // give 9.0, which the tolerance rejects.
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 5 * 0.02f), 1e-3f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayFromTheCentreWithLift) {
    struct Row {
        const char* what;
        Vector3 body;
        float radius;
        float upwards;
        bool pushed;
        bool lifted;
    } rows[] = {
        {"beside, no lift", {2, 5, 0}, 5, 0, true, false},
        {"beside, lifted", {2, 5, 0}, 5, 1, true, true},
        {"out of reach", {8, 5, 0}, 5, 1, false, false},
        {"radius 0 reaches anywhere", {8, 5, 0}, 0, 1, true, true},
    };
    // The body at x 8 has its nearest face at 7.5, past a radius of 5, so it gets nothing, while
    // radius 0 sets no limit and pushes the same body.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Rigidbody* rb = Floating(r.body);
        rb->AddExplosionForce(100, {0, 5, 0}, r.radius, r.upwards, ForceMode::Impulse);
        Run(1);
        const Vector3 v = rb->velocity();
        if (r.pushed) {
            EXPECT_GT(v.x, 1.0f);
        } else {
            EXPECT_EQ(v, Vector3::zero);
        }
        // The push runs from a point `upwards` below the centre through the body's centre.
        if (r.pushed) {
            // With upwards 1 the push starts at (0, 4, 0), so a body at x 2 leaves with slope 1 /
            // 2 and one at x 8 with 1 / 8.
            EXPECT_NEAR(v.y / v.x, r.upwards / r.body.x, 0.02f);
        }
        if (!r.lifted) {
            EXPECT_NEAR(v.y, 0.0f, 1e-3f);
        }
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(RigidbodyTest, ExplosionFallsOffWithDistance) {
    // The falloff counts the distance to the surface, which gives 10 * 0.8 = 8 and -10 * 0.4 = -4.
    // Measured to the centres, 1.5 and 3.5 m away, it would be 7 and -3.
    Rigidbody* near = Floating({1.5f, 5, 0});
    Rigidbody* far = Floating({-3.5f, 5, 0});
    for (Rigidbody* rb : {near, far})
        rb->AddExplosionForce(10, {0, 5, 0}, 5, 0, ForceMode::Impulse);
    Run(1);
    // Nearest points of their bounds: 1 m and 3 m from the centre.
    EXPECT_NEAR(near->velocity().x, 10 * (1 - 1.0f / 5), 0.05f);
    EXPECT_NEAR(far->velocity().x, -10 * (1 - 3.0f / 5), 0.05f);
}

TEST_F(RigidbodyTest, EachConstraintFreezesWhatItSays) {
    // Bits 2, 4 and 8 freeze position on x, y and z, bits 16, 32 and 64 rotation. 112 is the three
    // rotations together, 116 adds position y, and 126 sets all six.
    const int values[] = {2, 4, 8, 16, 32, 64, 112, 116, 126};
    for (int value : values) {
        SCOPED_TRACE(value);
        GameObject* go = Box("Body", {0, 5, 0}, Vector3::one, true);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetConstraints(static_cast<RigidbodyConstraints>(value));
        rb->SetAngularDrag(0);
        // Ten steps at 1 m/s cover 0.2 m, well over the 0.05 m a free axis must show. Gravity is
        // still on, so y starts faster to keep a clear rise.
        rb->SetVelocity({1, 3, 1});
        rb->SetAngularVelocity({90, 90, 90});
        const Vector3 start = go->transform()->position();
        Run(10);
        const Vector3 moved = go->transform()->position() - start;
        const Vector3 spin = rb->angularVelocity();
        for (int axis = 0; axis < 3; ++axis) {
            const bool positionFrozen = (value & (2 << axis)) != 0;
            const bool rotationFrozen = (value & (16 << axis)) != 0;
            if (positionFrozen)
                EXPECT_EQ(moved[axis], 0.0f) << "axis " << axis;
            else
                EXPECT_GT(std::fabs(moved[axis]), 0.05f) << "axis " << axis;
            if (rotationFrozen)
                EXPECT_EQ(spin[axis], 0.0f) << "axis " << axis;
            else
                EXPECT_GT(std::fabs(spin[axis]), 10.0f) << "axis " << axis;
        }
        Object::DestroyImmediate(go);
    }
}

// A walker held at its height glides where it is driven, also when it came to rest a little
// sunk into the floor: the floor cannot push it up, so it must not grip it either.
TEST_F(RigidbodyTest, ABodyHeldAtItsHeightGlidesOverTheFloorItSankInto) {
    for (const float sunk : {0.0f, 0.01f, 0.05f}) {
        SCOPED_TRACE(sunk);
        GameObject* go = Box("Walker", {0, 0.5f - sunk, 0}, Vector3::one, true);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation |
                           RigidbodyConstraints::FreezePositionY);
        for (int frame = 0; frame < 50; ++frame) {
            // The speed is set again before each step, as for a driven walker. 50 steps of 0.04 m
            // make 2 m, and friction may take at most 0.1 m of it.
            rb->SetVelocity({2, 0, 0});
            Run(1);
        }
        EXPECT_NEAR(go->transform()->position().x, 2.0f, 0.1f);
        EXPECT_FLOAT_EQ(go->transform()->position().y, 0.5f - sunk);
        Object::DestroyImmediate(go);
    }
}

TEST_F(RigidbodyTest, KinematicBodyHoldsStillAndFallsOnceDynamic) {
    GameObject* go = Box("Piece", {0, 3, 0}, Vector3::one, true);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetVelocity({5, 0, 0});
    // Neither the velocity nor the impulse may act now, and the impulse must not be saved up: a
    // stored kick of 100 would carry the body far above 2 once it is dynamic.
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    Run(20);
    EXPECT_EQ(go->transform()->position(), Vector3(0, 3, 0));
    rb->SetKinematic(false);
    // No step runs between the switch and this push, so the body must accept forces at once. 2 m/s
    // over 30 steps is 1.2 m.
    rb->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    Run(30);
    EXPECT_LT(go->transform()->position().y, 2.0f);
    EXPECT_GT(go->transform()->position().z, 0.3f) << "a push right after the switch counts";
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesDynamicBodies) {
    GameObject* paddle = Box("Paddle", {-2, 0.5f, 0}, {0.5f, 1, 2}, true);
    auto* rb = paddle->GetComponent<Rigidbody>();
    rb->SetKinematic(true);
    GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
    Run(5);
    for (int i = 0; i < 50; ++i) {
        // Each target builds on the position reached, so the total of 50 * 0.05 = 2.5 m comes out
        // right only if the steps arrive at their targets. The paddle's face ends at 0.75, which
        // puts the box's centre near 1.25.
        rb->MovePosition(rb->position() + Vector3(0.05f, 0, 0));
        Run(1);
    }
    EXPECT_NEAR(paddle->transform()->position().x, 0.5f, 1e-3f);
    EXPECT_GT(box->transform()->position().x, 0.9f);
}

TEST_F(RigidbodyTest, MovedTransformTeleportsTheBody) {
    GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
    Run(5);
    box->transform()->SetPosition({5, 0.5f, 5});
    Run(1);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(box->transform()->position().z, 5.0f, 1e-3f);
    // Read as motion, a jump of 7 m in one step would be some 350 m/s, so a low speed shows that
    // the move gave no velocity.
    EXPECT_LT(box->GetComponent<Rigidbody>()->velocity().magnitude(), 0.5f);
}

TEST_F(RigidbodyTest, RestingBodySleepsAndAPushWakesIt) {
    GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
    auto* rb = box->GetComponent<Rigidbody>();
    Run(100);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    // AddForce itself wakes the body, before a step has run.
    EXPECT_FALSE(rb->IsSleeping());
    Run(5);
    EXPECT_GT(box->transform()->position().z, 0.1f);
    // Put to sleep by hand it stops where it is, until woken.
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity(), Vector3::zero);
    const Vector3 resting = box->transform()->position();
    Run(5);
    EXPECT_EQ(box->transform()->position(), resting);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, ChildCollidersJoinTheNearestBodyAndLeaveOnReparent) {
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetPosition({0, 3, 0});
    // The root has no collider of its own, so the part's shape is all that holds this body up.
    auto* rb = root->AddComponent<Rigidbody>();
    GameObject* part = Box("Part", {0, 3, 1}, Vector3::one, false);
    part->transform()->SetParent(root->transform());
    auto* collider = part->GetComponent<Collider>();
    EXPECT_EQ(collider->attachedRigidbody(), rb);
    // The part falls with its body and lands on it.
    Run(100);
    EXPECT_NEAR(part->transform()->position().y, 0.5f, 0.05f);
    // Detached, the part stays put as a static collider; the body keeps nothing to stand on.
    part->transform()->SetParent(nullptr);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    Run(50);
    EXPECT_NEAR(part->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(root->transform()->position().y, -1.0f);
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
    GameObject* box = Box("Box", {0, 3, 0}, Vector3::one, true);
    Object::DestroyImmediate(box->GetComponent<Rigidbody>());
    EXPECT_EQ(box->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    Run(20);
    EXPECT_EQ(box->transform()->position(), Vector3(0, 3, 0));
    GameObject* ball = Ball("Ball", {0, 4.5f, 0}, 0.4f, true);
    Run(60);
    // The box's top is at 3.5 and the ball's radius is 0.4, hence 3.9.
    EXPECT_NEAR(ball->transform()->position().y, 3.9f, 0.05f) << "rests on the static box";
}

TEST_F(RigidbodyTest, DeactivatedBodyLeavesAndComesBackWhereItsTransformIs) {
    GameObject* box = Box("Box", {0, 3, 0}, Vector3::one, true);
    auto* rb = box->GetComponent<Rigidbody>();
    Run(10);
    box->SetActive(false);
    EXPECT_FALSE(rb->physicsId());
    EXPECT_EQ(rb->velocity(), Vector3::zero);
    box->transform()->SetPosition({4, 3, 0});
    box->SetActive(true);
    Run(1);
    EXPECT_NEAR(box->transform()->position().x, 4.0f, 1e-4f);
    // Ten steps of falling had taken the box roughly 0.2 m down, so a height above 2.9 shows the
    // pose set while inactive, not the old one.
    EXPECT_GT(box->transform()->position().y, 2.9f);
}

}  // namespace
}  // namespace engine::test
