/*
 * Tests the ground probe under a character controller and the movement record that drives the same
 * controller. The fixture stands a capsule at the origin, and each test adds floor slabs at chosen
 * heights. The ground flag is refreshed by stepping, so every change to the floor is followed by a
 * step before it is read.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/player/CharacterControllerMovement.h"
#include "game/player/ControllerPhysics.h"

namespace {

constexpr float kStep = 0.02f;

class ControllerPhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* go = engine::GameObject::Create("Body");
        go->SetLayer(8);
        controller = go->AddComponent<engine::CharacterController>();
        // A height of 2 around a centre at y 1 puts the capsule's bottom at y 0, so floor heights
        // below read directly as distances from it.
        controller->SetCenter({0, 1, 0});
        controller->SetHeight(2);
        controller->SetSkinWidth(0.08f);
        physics = go->AddComponent<ControllerPhysics>();
        // A layer mask with only bit 0 set: a floor on layer 0 counts and one on layer 3 does not.
        // The body itself is on layer 8, outside the mask.
        physics->GroundSurface = 1;
    }
    // A floor slab whose top is at `top`.
    engine::GameObject* Floor(float top, bool trigger = false) {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        // The slab is 1 unit thick, so its centre lies half a unit below the top: a top at -0.17
        // gives a centre at -0.67.
        floor->transform()->SetPosition({0, top - 0.5f, 0});
        auto* box = floor->AddComponent<engine::BoxCollider>();
        box->SetSize({4, 1, 4});
        box->SetTrigger(trigger);
        return floor;
    }
    engine::Runtime rt;
    engine::CharacterController* controller = nullptr;
    ControllerPhysics* physics = nullptr;
};

TEST_F(ControllerPhysicsTest, GroundRayReachesSkinPlusATenthBelowTheCapsule) {
    // The reach is the skin width of 0.08 plus 0.1, so 0.18; the first two rows lie 0.01 to either
    // side of it.
    struct Case {
        float top;
        bool trigger;
        int layer;
        bool ground;
    };
    const Case cases[] = {
        {-0.17f, false, 0, true},   // within 0.18 below the capsule's bottom
        {-0.19f, false, 0, false},  // just beyond the ray
        {-0.05f, true, 0, false},   // triggers do not count
        {-0.05f, false, 3, false},  // nor other layers
    };
    for (const Case& c : cases) {
        engine::GameObject* floor = Floor(c.top, c.trigger);
        floor->SetLayer(c.layer);
        rt.Step(kStep);
        EXPECT_EQ(physics->OnGround(), c.ground) << c.top;
        // Removed at once, or this floor could still be found by the next row's ray.
        engine::Object::DestroyImmediate(floor);
    }
}

TEST_F(ControllerPhysicsTest, KinematicBodyKeepsItsLastFlag) {
    engine::GameObject* floor = Floor(0);
    rt.Step(kStep);
    ASSERT_TRUE(physics->OnGround());
    physics->IsKinematic = true;
    // The floor is gone, yet the flag stays true while the body is kinematic, because it is not
    // refreshed. The first step after that is switched off corrects it.
    engine::Object::DestroyImmediate(floor);
    rt.StepFrames(3, kStep);
    EXPECT_TRUE(physics->OnGround());
    physics->IsKinematic = false;
    rt.Step(kStep);
    EXPECT_FALSE(physics->OnGround());
}

TEST_F(ControllerPhysicsTest, MovementRecordKeepsTheLastDirectionAndSpeed) {
    Floor(0);
    rt.Step(kStep);
    CharacterControllerMovement movement(controller->transform(), controller);
    movement.MoveInDirection({3, 5, 4}, 2.0f);
    EXPECT_EQ(movement.CurrentSpeed(), 2.0f);
    // The direction is stored at unit length, its vertical part included; the speed is kept apart
    // from it.
    EXPECT_EQ(movement.Direction(), engine::Vector3(3, 5, 4).normalized());
    const engine::Vector3 moved = controller->transform()->position();
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_GT(moved.z, 0.0f);

    // A zero direction moves by gravity only.
    controller->transform()->SetPosition({0, 1, 0});
    // The body is first put back at y 1, above the floor, so that a fall can be measured.
    rt.Step(kStep);
    movement.MoveInDirection(engine::Vector3::zero, 3.0f);
    EXPECT_EQ(movement.Direction(), engine::Vector3::zero);
    EXPECT_NEAR(controller->transform()->position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(controller->transform()->position().z, 0.0f, 1e-5f);
    EXPECT_LT(controller->transform()->position().y, 1.0f);

    const engine::Vector3 before = controller->transform()->position();
    movement.ResetMovementParam();
    EXPECT_EQ(movement.CurrentSpeed(), 0.0f);
    EXPECT_EQ(movement.Direction(), engine::Vector3::zero);
    // Resetting clears the record only; the body stays where it is.
    EXPECT_EQ(controller->transform()->position(), before);
}

}  // namespace
