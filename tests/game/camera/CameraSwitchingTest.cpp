/*
 * Checks how the game's cameras change their view: blending between projection matrices, handing
 * over from an orthographic to a perspective camera, holding a fixed view, and turning objects
 * towards a camera. The blend tests share one camera and one blender, whose events are counted and
 * recorded by the fixture. They fill designer fields first, start a blend, step a known number of
 * frames and compare the projection matrix with a directly computed one. The fixed view and
 * look-at tests set up their own scenes and compare transforms and enabled flags after a step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/camera/Camera3d.h"
#include "game/camera/CameraSwitch.h"
#include "game/camera/LookAtCamera.h"
#include "game/camera/MatrixBlender.h"
#include "game/camera/PerspectiveSwitcher.h"
#include "tests/game/level/LevelWorld.h"

using engine::Matrix4x4;
using hs_test::RefTo;
using hs_test::SetField;

namespace {

// Ten of these frames make up a one-second blend, so the number of frames stepped reads directly
// as tenths of the blend.
constexpr float kDt = 0.1f;

void ExpectMatrix(const Matrix4x4& actual, const Matrix4x4& expected, const char* what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << what << " [" << i << "]";
    }
}

// A matrix with one value throughout is no real projection, but it makes the expected result of a
// blend easy to work out by element.
Matrix4x4 Filled(float value) {
    Matrix4x4 m;
    for (float& e : m.m) {
        e = value;
    }
    return m;
}

TEST(MatrixBlenderTest, LerpClampsItsTime) {
    Matrix4x4 from = Filled(2), to = Filled(10);
    // One element moves the opposite way from the rest, which shows that elements are blended
    // separately.
    to.m[5] = -6;
    struct Case {
        float time;
        float element0, element5;
    };
    // At 0.25 element 0 is 2 + 0.25 * 8 = 4 and element 5 is 2 - 0.25 * 8 = 0. Times of -1 and 3
    // give the same results as 0 and 1.
    const Case cases[] = {{0, 2, 2}, {1, 10, -6}, {0.25f, 4, 0}, {-1, 2, 2}, {3, 10, -6}};
    for (const Case& c : cases) {
        const Matrix4x4 m = MatrixBlender::MatrixLerp(from, to, c.time);
        EXPECT_FLOAT_EQ(m.m[0], c.element0) << c.time;
        EXPECT_FLOAT_EQ(m.m[5], c.element5) << c.time;
        EXPECT_FLOAT_EQ(m.m[15], c.element0) << c.time;
    }
}

class BlendTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        camera = go->AddComponent<engine::Camera>();
        // The blender passes the field of view along with its half-way reports, so a chosen value
        // can be recognised in them.
        camera->SetFieldOfView(50);
        blender = go->AddComponent<MatrixBlender>();
        SetField(blender, "camera", RefTo(camera));
        blender->OnComplete.AddListener([this] { ++completed; });
        blender->AlmostComplete.AddListener([this](float fov) { halfway.push_back(fov); });
    }
    engine::Runtime rt;
    engine::Camera* camera = nullptr;
    MatrixBlender* blender = nullptr;
    int completed = 0;
    std::vector<float> halfway;
};

TEST_F(BlendTest, ZeroDurationSetsTheTargetAtOnceWithoutAHalfWayReport) {
    const Matrix4x4 target = Filled(3);
    // With no duration the whole blend happens inside the call: the matrix is set and completion
    // raised before any frame is stepped.
    blender->BlendToMatrix(target, 0);
    ExpectMatrix(camera->projectionMatrix(), target, "at once");
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(halfway.empty());
}

TEST_F(BlendTest, SecondHalfReportsEveryFrameAndTheEndSetsTheTarget) {
    const Matrix4x4 start = camera->projectionMatrix();
    const Matrix4x4 target = Filled(3);
    blender->BlendToMatrix(target, 1.0f);
    // Starting a blend must not make the picture jump, so at t = 0 the camera still has the matrix
    // it had before.
    ExpectMatrix(camera->projectionMatrix(), start, "t = 0");
    rt.StepFrames(3, kDt);
    ExpectMatrix(camera->projectionMatrix(), MatrixBlender::MatrixLerp(start, target, 0.3f), "0.3");
    EXPECT_TRUE(halfway.empty());
    // The fifth frame brings t to 0.5, the first moment that counts as the second half.
    rt.StepFrames(2, kDt);
    ASSERT_EQ(halfway.size(), 1u);
    EXPECT_EQ(halfway[0], 50.0f);
    // Four of these frames report, at 0.6 to 0.9. The one that reaches the end raises completion
    // instead, and the frames after it add nothing.
    rt.StepFrames(10, kDt);
    EXPECT_EQ(halfway.size(), 5u);  // t = 0.5 .. 0.9
    EXPECT_EQ(completed, 1);
    ExpectMatrix(camera->projectionMatrix(), target, "end");
}

TEST_F(BlendTest, SwitchingMidBlendStartsFromTheMatrixReached) {
    // A portrait screen gives an aspect of 0.5625, so the orthographic half-width is 50 * 0.5625 =
    // 28.125. The size is set before the step after which the switcher's matrices are read.
    engine::Screen::SetSize(540, 960);
    PerspectiveSwitcher* switcher = blender->gameObject()->AddComponent<PerspectiveSwitcher>();
    SetField(switcher, "_duration", 1.0f);
    rt.Step(kDt);
    const float aspect = 540.0f / 960.0f;
    ExpectMatrix(switcher->Ortho(),
                 Matrix4x4::Ortho(-50 * aspect, 50 * aspect, -50, 50, 0.3f, 1000), "ortho");
    ExpectMatrix(switcher->Perspective(), Matrix4x4::Perspective(60, aspect, 0.3f, 1000),
                 "perspective");
    ASSERT_TRUE(switcher->OrthoOn());

    // The switcher starts out in orthographic mode while the camera still has its own projection.
    // This instant blend brings the two into line and accounts for the first of the completions
    // counted at the end.
    blender->BlendToMatrix(switcher->Ortho(), 0);
    switcher->Switch();
    EXPECT_FALSE(switcher->OrthoOn());
    rt.StepFrames(4, kDt);
    const Matrix4x4 reached = camera->projectionMatrix();
    ExpectMatrix(reached,
                 MatrixBlender::MatrixLerp(switcher->Ortho(), switcher->Perspective(), 0.4f),
                 "reached");
    // Switching back after 0.4 s replaces the running blend. The new one begins at the matrix on
    // screen, not at the full perspective matrix, so the view does not jump.
    switcher->Switch();
    EXPECT_TRUE(switcher->OrthoOn());
    ExpectMatrix(camera->projectionMatrix(), reached, "new blend's start");
    // The way back takes the full second although the first blend covered only 0.4 of its path, so
    // five frames are exactly half of it.
    rt.StepFrames(5, kDt);
    ExpectMatrix(camera->projectionMatrix(),
                 MatrixBlender::MatrixLerp(reached, switcher->Ortho(), 0.5f), "halfway back");
    rt.StepFrames(10, kDt);
    ExpectMatrix(camera->projectionMatrix(), switcher->Ortho(), "back");
    // The abandoned blend never completed: one for the instant blend, one for the last.
    EXPECT_EQ(completed, 2);
}

TEST_F(BlendTest, HandOverRunsOnTheSecondHalfAboutEveryTenthOfASecond) {
    camera->SetOrthographic(true);
    auto vcam = [](const char* name, int priority) {
        auto* v = engine::GameObject::Create(name)->AddComponent<engine::VirtualCamera>();
        v->SetPriority(priority);
        return v;
    };
    // The starting priorities of 10 and 0 favour the orthographic camera and differ from the 1 and
    // 2 that the hand-over writes, so both changes are visible.
    engine::VirtualCamera* ortho = vcam("Ortho", 10);
    engine::VirtualCamera* perspective = vcam("Perspective", 0);
    auto* handOver = engine::GameObject::Create("Switch")->AddComponent<CameraSwitch>();
    SetField(handOver, "_ortoCam", RefTo(camera));
    SetField(handOver, "_ortoVcam", RefTo(ortho));
    SetField(handOver, "_blender", RefTo(blender));
    SetField(handOver, "_perspectiveVcam", RefTo(perspective));
    rt.Step(0.02f);

    blender->BlendToMatrix(Filled(1), 1.0f);
    // Twenty frames of 0.02 s reach 0.4 of the blend, where nothing is reported yet. Six more
    // reach 0.52, just past the half.
    rt.StepFrames(20, 0.02f);
    EXPECT_TRUE(camera->orthographic());
    rt.StepFrames(6, 0.02f);
    EXPECT_FALSE(camera->orthographic());
    EXPECT_EQ(ortho->priority(), 1);
    EXPECT_EQ(perspective->priority(), 2);
    EXPECT_EQ(ortho->fieldOfView(), 50.0f);
    EXPECT_EQ(perspective->fieldOfView(), 50.0f);
    EXPECT_TRUE(handOver->IsBusy());
    // Each run holds for 0.1 s, then the next half-way report runs it again.
    camera->SetOrthographic(true);
    // Setting the projection back by hand shows when the hand-over runs again. After 0.04 s it is
    // still held, so the change stands. Five more frames bring the wait to at least 0.14 s, past
    // the hold, and the blend is still reporting at that time.
    rt.StepFrames(2, 0.02f);
    EXPECT_TRUE(camera->orthographic());
    rt.StepFrames(5, 0.02f);
    EXPECT_FALSE(camera->orthographic());

    handOver->OrtoToPerspectiveSingleCam();
    EXPECT_FALSE(camera->orthographic());
}

TEST(Camera3dTest, FixedViewSwitchesThePlayerCameraOffAndBack) {
    hs_test::LevelWorld world;
    world.withCharacters = true;
    world.extraContent = [](int, engine::Scene& scene) {
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            if (root->name() == "Camera") {
                // This turn is in place before Camera3d is added, and it is the one the test
                // expects back after the fixed view ends.
                root->transform()->SetPositionAndRotation({0, 10, -10},
                                                          engine::Quaternion::Euler(40, 0, 0));
                root->AddComponent<engine::BoxCollider>();
                root->AddComponent<Camera3d>();
            }
        }
        // The marker's pose is the one the fixed view must take. The test hands the view no
        // reference to it.
        engine::GameObject* marker = engine::GameObject::CreateIn(scene, "CameraPosition");
        marker->transform()->SetPositionAndRotation({5, 3, 5},
                                                    engine::Quaternion::Euler(10, 200, 0));
    };
    world.Open(1);
    auto* view = engine::Object::FindObjectOfType<Camera3d>();
    ASSERT_NE(view, nullptr);
    engine::GameObject* go = view->gameObject();
    auto* camera = go->GetComponent<engine::Camera>();
    auto* box = go->GetComponent<engine::BoxCollider>();
    auto* follow = go->GetComponent<Quillfence::PlayerBehaviour::PlayerCamera>();

    // The flag takes effect when the world is stepped, so each change to it is followed by one
    // step before anything is checked.
    view->cameraKakVGta = true;
    world.rt.Step(hs_test::LevelWorld::kDt);
    EXPECT_FALSE(camera->orthographic());
    EXPECT_FALSE(box->enabled());
    EXPECT_FALSE(follow->enabled());
    EXPECT_EQ(go->transform()->position(), engine::Vector3(5, 3, 5));
    EXPECT_EQ(go->transform()->rotation(), engine::Quaternion::Euler(10, 200, 0));

    // Leaving the fixed view hands the camera back to the follow camera with its start turn.
    view->cameraKakVGta = false;
    world.rt.Step(hs_test::LevelWorld::kDt);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(follow->enabled());
    // Only the turn is compared, because the follow camera is enabled again and places the camera
    // itself.
    EXPECT_EQ(go->transform()->rotation(), engine::Quaternion::Euler(40, 0, 0));
    // Every tick: a perspective switch elsewhere does not last.
    camera->SetOrthographic(false);
    world.rt.Step(hs_test::LevelWorld::kDt);
    EXPECT_TRUE(camera->orthographic());
}

TEST(LookAtCameraTest, FacesItsCameraOrTheMainOne) {
    engine::Runtime rt;
    engine::GameObject* main = engine::GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<engine::Camera>();
    main->transform()->SetPosition({0, 5, -5});
    engine::GameObject* other = engine::GameObject::Create("Other");
    other->transform()->SetPosition({4, 0, 0});

    auto* label = engine::GameObject::Create("Label")->AddComponent<LookAtCamera>();
    auto* pinned = engine::GameObject::Create("Pinned")->AddComponent<LookAtCamera>();
    // The field takes a plain transform, so the target needs no camera component. The label's
    // field stays unset, which makes it use the camera tagged as the main one.
    SetField(pinned, "_camera", RefTo(other->transform()));
    rt.Step(kDt);
    // Both objects stand at the origin, so the direction to a target equals the target's position.
    EXPECT_NEAR(engine::Vector3::Angle(label->transform()->forward(), {0, 5, -5}), 0.0f, 0.01f);
    EXPECT_NEAR(engine::Vector3::Angle(pinned->transform()->forward(), {4, 0, 0}), 0.0f, 0.01f);
    // Moving the main camera shows that the label is aimed again on a later step and not just once
    // at the start.
    main->transform()->SetPosition({-5, 0, 0});
    rt.Step(kDt);
    EXPECT_NEAR(engine::Vector3::Angle(label->transform()->forward(), {-1, 0, 0}), 0.0f, 0.01f);
}

}  // namespace
