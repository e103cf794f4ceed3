/*
 * Walks one CameraBrain through a series of priority changes and checks which virtual camera it
 * picks. Changes made between steps are read after the next Step, when the real camera has taken
 * over the winner's position and its field of view has gone to the lens applier.
 */
#include <gtest/gtest.h>

#include "engine/animation/CameraBrain.h"
#include "engine/animation/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

using namespace engine;

TEST(CameraRig, TheRealCameraFollowsTheHighestPriorityWithItsLens) {
    Runtime rt;
    std::vector<float> lens;
    // The applier is static and holds a reference to the local list, so it has to be cleared
    // before this test returns.
    CameraBrain::SetLensApplier([&](GameObject&, float fov) { lens.push_back(fov); });
    GameObject* camera = GameObject::Create("Main Camera");
    auto* brain = camera->AddComponent<CameraBrain>();
    auto make = [](const char* name, Vector3 at, int priority, float fov) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* v = go->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        v->SetFieldOfView(fov);
        return v;
    };
    VirtualCamera* ortho = make("Ortho", {0, 10, -10}, 2, 40);
    VirtualCamera* persp = make("Perspective", {0, 3, -4}, 1, 60);
    rt.Step(0.02f);
    EXPECT_EQ(brain->liveCamera(), ortho);
    EXPECT_EQ(camera->transform()->position(), Vector3(0, 10, -10));
    ASSERT_FALSE(lens.empty());
    EXPECT_FLOAT_EQ(lens.back(), 40.0f);

    // The hand-over: lower the old one, raise the new one and widen its lens.
    ortho->SetPriority(1);
    persp->SetFieldOfView(35);
    persp->SetPriority(2);
    rt.Step(0.02f);
    EXPECT_EQ(brain->liveCamera(), persp);
    EXPECT_EQ(camera->transform()->position(), Vector3(0, 3, -4));
    EXPECT_FLOAT_EQ(lens.back(), 35.0f);

    // Equal priorities: the one enabled last wins; disabled ones drop out.
    ortho->SetPriority(2);
    ortho->SetEnabled(false);
    // Turning it off and on makes it the latest enabled, which breaks the tie at priority 2.
    ortho->SetEnabled(true);
    rt.Step(0.02f);
    EXPECT_EQ(brain->liveCamera(), ortho);
    // Deactivating the whole object drops its camera just as disabling the component does.
    ortho->gameObject()->SetActive(false);
    rt.Step(0.02f);
    EXPECT_EQ(brain->liveCamera(), persp);
    Object::DestroyImmediate(persp->gameObject());
    rt.Step(0.02f);
    // One camera is inactive and the other destroyed, so none is left to choose.
    EXPECT_EQ(brain->liveCamera(), nullptr);
    EXPECT_THROW(ortho->SetFieldOfView(0), std::invalid_argument);
    CameraBrain::SetLensApplier(nullptr);
}
