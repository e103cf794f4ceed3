/*
 * Tests surface materials at two levels. The plain tests call the combining, clamping and reading
 * code directly, mostly on values built by Surface. The world tests put materials on colliders,
 * let bodies slide, drop or press against a wall for a fixed number of frames, and compare where
 * they end up or how high they rise with what friction or bounciness should leave. A frame lasts
 * 0.02 s, which turns speeds and frame counts into the expected distances.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Registration.h"

namespace engine::test {
namespace {

using Mode = PhysicsMaterialCombine;

PhysicsMaterial Surface(float friction, Mode frictionMode, float bounce = 0.0f,
                        Mode bounceMode = Mode::Multiply) {
    PhysicsMaterial m;
    m.friction = friction;
    m.frictionCombine = frictionMode;
    m.bounciness = bounce;
    m.bounceCombine = bounceMode;
    return m;
}

TEST(PhysicsMaterial, TheHigherRankedModeCombinesAPair) {
    struct Row {
        Mode a, b;
        float x, y, expected;
    };
    // The expected value shows which mode won: Average with Minimum gives 0.2 where averaging
    // would give 0.4, and Multiply with Average gives 4 x 5 = 20, held to 10, where averaging
    // would give 4.5.
    const Row rows[] = {
        {Mode::Average, Mode::Average, 0.2f, 0.6f, 0.4f},
        {Mode::Average, Mode::Minimum, 0.2f, 0.6f, 0.2f},
        {Mode::Minimum, Mode::Multiply, 0.0f, 0.6f, 0.0f},
        {Mode::Multiply, Mode::Multiply, 0.6f, 0.6f, 0.36f},
        {Mode::Maximum, Mode::Minimum, 0.0f, 0.6f, 0.6f},
        {Mode::Multiply, Mode::Average, 4.0f, 5.0f, 10.0f},  // clamped
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.a) << " " << int(r.b) << " " << r.x);
        const PhysicsMaterial a = Surface(r.x, r.a), b = Surface(r.y, r.b);
        EXPECT_FLOAT_EQ(PhysicsMaterial::CombineFriction(a, b), r.expected);
        // Swapped as well, because the result must not depend on which collider comes first in a
        // pair.
        EXPECT_FLOAT_EQ(PhysicsMaterial::CombineFriction(b, a), r.expected);
    }
    // Maximum has to outrank Multiply here: the product would be 0.09.
    EXPECT_FLOAT_EQ(
        PhysicsMaterial::CombineBounciness(Surface(0, Mode::Average, 0.9f, Mode::Maximum),
                                           Surface(0, Mode::Average, 0.1f)),
        0.9f);
    const PhysicsMaterial wild = Surface(-1.0f, Mode::Average, 3.0f).Clamped();
    EXPECT_EQ(wild.friction, 0.0f);
    EXPECT_EQ(wild.bounciness, 1.0f);
}

TEST(PhysicsMaterial, ReadsFromContentByName) {
    PhysicsMaterial m;
    FieldCodec<PhysicsMaterial>::Read(
        m, Value::MakeMap({{"friction", Value(0.0)}, {"frictionCombine", Value("minimum")}}));
    // Surface fills in bounciness 0 with Multiply, so the keys left out of the map must keep
    // exactly those values as defaults.
    EXPECT_EQ(m, Surface(0.0f, Mode::Minimum));
    try {
        FieldCodec<PhysicsMaterial>::Read(m, Value::MakeMap({{"bounceCombine", Value("most")}}));
        // FAIL returns from the test instead of throwing, so the handler below deals with the
        // codec's error and not with this one.
        FAIL() << "an unknown mode was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("unknown combine mode 'most'"), std::string::npos)
            << e.what();
    }
}

class PhysicsMaterialWorld : public PhysicsFixture {
protected:
    static void SetSurface(GameObject* go, const PhysicsMaterial& m) {
        go->GetComponent<Collider>()->SetMaterial(m);
    }
};

// A box given a push along the floor: plain surfaces brake it, a frictionless one on either
// side lets it glide, unless the other side asks for the maximum.
TEST_F(PhysicsMaterialWorld, FrictionOfEitherSideDecidesHowFarAPushedBoxSlides) {
    struct Row {
        const char* name;
        PhysicsMaterial box, floor;
        float minDistance, maxDistance;
    };
    // A box that glides freely covers 3 m/s x 50 frames x 0.02 s = 3 m. With a friction of 0.6 a
    // sliding block stops after about 9 / (2 x 0.6 x 9.81) = 0.76 m, well under the 1.5 m limit.
    const Row rows[] = {
        {"plain", {}, {}, 0.0f, 1.5f},
        {"frictionless box", Surface(0, Mode::Minimum), {}, 2.9f, 3.1f},
        {"frictionless floor", {}, Surface(0, Mode::Minimum), 2.9f, 3.1f},
        {"maximum wins", Surface(0, Mode::Minimum), Surface(0.6f, Mode::Maximum), 0.0f, 1.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The floor outlives the rows while the box is made anew, so the floor's surface has to be
        // set again for each row, the plain one included.
        SetSurface(floor, r.floor);
        GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
        SetSurface(box, r.box);
        Run(10);  // settle
        box->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
        Run(50);
        const float x = box->transform()->position().x;
        EXPECT_GE(x, r.minDistance);
        EXPECT_LE(x, r.maxDistance);
        Object::DestroyImmediate(box);
    }
}

TEST_F(PhysicsMaterialWorld, BouncinessSendsADroppedBallBackUp) {
    for (const float bounce : {0.0f, 0.8f}) {
        SCOPED_TRACE(bounce);
        GameObject* ball = Ball("Ball", {0, 2.25f, 0}, 0.25f, true);
        SetSurface(ball, Surface(0.6f, Mode::Multiply, bounce, Mode::Maximum));
        float lowest = 10.0f, highestAfter = 0.0f;
        // 75 frames are 1.5 s: the 2 m fall takes about 0.64 s and the climb at 80 % of the speed
        // about 0.51 s, so the top of the bounce lies inside the run.
        for (int i = 0; i < 75; ++i) {
            Run(1);
            const float y = ball->transform()->position().y;
            lowest = std::min(lowest, y);
            // Heights count once the centre has been below 0.3, close to its resting height of
            // 0.25. Otherwise the drop height of 2.25 would pass for the bounce.
            if (lowest < 0.3f)
                highestAfter = std::max(highestAfter, y);
        }
        // Falling 2 m and keeping 80 % of the speed climbs back about 1.3 m.
        if (bounce > 0) {
            EXPECT_GT(highestAfter, 1.1f);
        } else {
            EXPECT_LT(highestAfter, 0.3f);
        }
        Object::DestroyImmediate(ball);
    }
}

// A walker driven diagonally into a wall each step, as the game's movers do: with the default
// surfaces the wall brakes it along the wall, a frictionless walker keeps its full speed along
// the wall.
TEST_F(PhysicsMaterialWorld, AWalkerDrivenIntoAWallSlidesAlongItWhenFrictionless) {
    for (const bool slippery : {false, true}) {
        SCOPED_TRACE(slippery);
        GameObject* wall = Box("Wall", {0, 1, 1}, {20, 2, 0.2f}, false);
        GameObject* walker = Ball("Walker", {0, 0.35f, 0.5f}, 0.35f, true);
        auto* rb = walker->GetComponent<Rigidbody>();
        // With rotation frozen the ball cannot roll along the wall, so friction shows up as lost
        // distance.
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation |
                           RigidbodyConstraints::FreezePositionY);
        if (slippery)
            SetSurface(walker, Surface(0, Mode::Minimum));
        for (int i = 0; i < 50; ++i) {
            // Set again before each step, so braking cannot build up from one step to the next.
            // Unbraked, x grows by 3 x 50 x 0.02 = 3 m.
            rb->SetVelocity({3, 0, 3});
            Run(1);
        }
        const Vector3 p = walker->transform()->position();
        EXPECT_LT(p.z, 0.9f);  // held by the wall
        if (slippery) {
            EXPECT_NEAR(p.x, 3.0f, 0.1f);
        } else {
            EXPECT_LT(p.x, 2.5f);
        }
        Object::DestroyImmediate(walker);
        Object::DestroyImmediate(wall);
    }
}

}  // namespace
}  // namespace engine::test
