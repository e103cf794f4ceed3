#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class ContinuousSweepTest : public PhysicsFixture {};

// Small bodies fired at a 0.1 m wall far faster than their size per step: each stays on the
// near side, a solid one bounces off or rests against it, a trigger one is reported entering
// the wall in the step it reaches it and stands at the wall then.
TEST_F(ContinuousSweepTest, SmallFastBodiesDoNotPassThroughAThinWall) {
    struct Row {
        const char* name;
        float speed;  // metres per second along +x
        float size;   // sphere radius or cube edge
        bool cube;
        bool trigger;
        bool compound;  // two cubes side by side on one body
    };
    const Row rows[] = {
        {"rifle bullet", 25, 0.05f, false, false, false},
        {"fast pebble", 80, 0.05f, false, false, false},
        {"splinter", 40, 0.1f, true, false, false},
        {"splinter pair", 40, 0.1f, true, false, true},
        {"trigger bullet", 25, 0.05f, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameObject* wall = Box("Wall", {3, 1, 0}, {0.1f, 2, 4}, false);
        GameObject* shot = r.cube ? Box("Shot", {0, 1, 0}, Vector3::one * r.size, true, r.trigger)
                                  : Ball("Shot", {0, 1, 0}, r.size, true, r.trigger);
        if (r.compound) {
            GameObject* second = Box("Second", {0, 1, 0.12f}, Vector3::one * r.size, false);
            second->transform()->SetParent(shot->transform());
        }
        auto* rb = shot->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        Listen(shot, "shot");
        rb->SetVelocity({r.speed, 0, 0});
        bool entered = false;
        float xWhenEntered = 0;
        for (int i = 0; i < 25; ++i) {
            const std::vector<std::string> got = Frame();
            if (!entered &&
                std::find(got.begin(), got.end(), "shot TriggerEnter Wall") != got.end()) {
                entered = true;
                xWhenEntered = shot->transform()->position().x;
            }
            if (!r.trigger) {
                ASSERT_LT(shot->transform()->position().x, 3.0f) << "frame " << i;
            }
        }
        if (r.trigger) {
            EXPECT_TRUE(entered);
            EXPECT_NEAR(xWhenEntered, 2.95f - r.size * 0.5f, 0.01f);
        }
        Object::DestroyImmediate(shot);
        Object::DestroyImmediate(wall);
    }
}

}  // namespace
}  // namespace engine::test
