/*
 * Sets a body's velocity, steps once and compares its facing with a table of yaws, so the turn has
 * to be complete within a single step.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/CharacterRotator.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

TEST(CharacterRotatorTest, FacesTheHorizontalVelocity) {
    hs_test::PlayerWorld w;
    engine::Rigidbody* body = nullptr;
    w.Open([&](engine::Scene& scene) {
        engine::GameObject* go = engine::GameObject::CreateIn(scene, "Body");
        // Starts at yaw 70, so the resting row passes only if the rotator really turns the body to
        // 0.
        go->transform()->SetEulerAngles({0.0f, 70.0f, 0.0f});
        go->AddComponent<engine::SphereCollider>();
        body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        go->AddComponent<Quillfence::CharacterBehaviour::CharacterRotator>();
    });
    struct Row {
        engine::Vector3 velocity;
        float yaw;
    };
    // At rest it faces +z; climbing or falling does not turn it.
    const Row rows[] = {
        {{0, 0, 0}, 0.0f}, {{3, 0, 3}, 45.0f}, {{-2, 5, 0}, -90.0f}, {{0, -1, -4}, 180.0f}};
    // Yaw follows x and z only: (3, 0, 3) gives 45 degrees, and (-2, 5, 0) gives -90 despite the
    // climb.
    for (const Row& row : rows) {
        body->SetVelocity(row.velocity);
        w.Step();
        const engine::Quaternion expected = engine::Quaternion::Euler(0.0f, row.yaw, 0.0f);
        // Comparing rotations by angle treats -90 and 270 as the same facing.
        EXPECT_LT(engine::Quaternion::Angle(body->transform()->rotation(), expected), 0.01f)
            << row.yaw;
    }
}

}  // namespace
