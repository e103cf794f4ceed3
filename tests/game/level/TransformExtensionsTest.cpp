/*
 * Checks a helper that turns a transform toward a direction by at most a given number of degrees
 * per call. The fixture supplies one object under a live runtime, and the tests set its rotation,
 * call the helper and compare angles. They cover the short way round, arrival without overshoot,
 * tilted directions, near-zero directions and a null transform.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/level/TransformExtensions.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

class LookInDirectionTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    // Initialized after rt because members are built in declaration order, so the runtime exists
    // when the object is created.
    engine::Transform* transform = engine::GameObject::Create("mover")->transform();
};

}  // namespace

TEST_F(LookInDirectionTest, TurnsByAtMostTheStep) {
    struct Row {
        const char* name;
        float startYaw;
        Vector3 direction;
        float speed;
        float expectedYaw;
    };
    // Yaw 0 faces forward and 90 faces right. Left is 90 degrees the other way, so a step of 10
    // ends at 350; from 80 a step of 30 stops at 90 instead of reaching 110.
    const Row rows[] = {
        {"90 degrees away, step 10", 0, Vector3::right, 10, 10},
        {"the short way round", 0, Vector3::left, 10, 350},
        {"behind: half a turn in steps", 0, Vector3::back * 3, 45, 45},
        {"within the step it arrives", 0, Vector3(1, 0, 1), 90, 45},
        {"from an earlier heading", 80, Vector3::right, 30, 90},
        {"height of the direction is looked along", 0, Vector3(0, 0, 5), 10, 0},
        {"zero step does not move", 30, Vector3::forward, 0, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        transform->SetRotation(Quaternion::Euler(0, r.startYaw, 0));
        TransformExtensions::LookInDirection(transform, r.direction, r.speed);
        const Quaternion expected = Quaternion::Euler(0, r.expectedYaw, 0);
        EXPECT_NEAR(Quaternion::Angle(transform->rotation(), expected), 0.0f, 1e-2f)
            << transform->eulerAngles();
    }
}

TEST_F(LookInDirectionTest, TurnsExactlyTheStepOutOfTheCurrentRotation) {
    const Quaternion start = Quaternion::Euler(10, 20, 5);
    transform->SetRotation(start);
    // The target lies much further than 10 degrees from the start, so the whole step is used even
    // when the start has pitch and roll.
    TransformExtensions::LookInDirection(transform, Vector3(-1, 0.5f, -0.2f), 10);
    EXPECT_NEAR(Quaternion::Angle(start, transform->rotation()), 10.0f, 1e-2f);
}

TEST_F(LookInDirectionTest, ZeroDirectionLeavesTheRotation) {
    const Quaternion start = Quaternion::Euler(0, 123, 0);
    // Directions a few millionths long count as zero too; a step of 90 would otherwise turn the
    // object visibly.
    for (const Vector3& zero : {Vector3::zero, Vector3(1e-6f, 0, 0), Vector3(0, -2e-6f, 3e-6f)}) {
        transform->SetRotation(start);
        TransformExtensions::LookInDirection(transform, zero, 90);
        EXPECT_TRUE(transform->rotation() == start) << zero;
    }
}

TEST_F(LookInDirectionTest, PitchesTowardATiltedDirection) {
    // A step of 360 exceeds any possible angle, so one call arrives at the 45 degree upward pitch.
    TransformExtensions::LookInDirection(transform, Vector3(0, 1, 1), 360);
    EXPECT_NEAR(Vector3::Angle(transform->forward(), Vector3(0, 1, 1)), 0.0f, 1e-2f);
    EXPECT_GT(transform->up().y, 0.0f);  // world up stays up
}

TEST_F(LookInDirectionTest, NullTransformThrows) {
    EXPECT_THROW(TransformExtensions::LookInDirection(nullptr, Vector3::right, 10),
                 engine::NullReferenceError);
}
