/*
 * Checks how a camera maps between world, viewport and screen space, and how cameras are chosen
 * and ordered. The fixture owns a Runtime and gives its render system a headless 540 x 960 target
 * before a test body runs, so the pixel numbers below rest on that size. Points go through the
 * forward mapping and back again, then against results worked by hand. The later tests cover a
 * projection override, the lookup of the main camera, and a change of target size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { rt.GetOrAdd<RenderSystem>().UseHeadless(540, 960); }

    // The pose is off the origin and turned about two axes, so a mapping that ignores position or
    // rotation can't pass. Orthographic size and field of view are both set whichever mode is
    // asked for, which lets a test switch modes later and still know the values.
    Camera* MakeCamera(bool orthographic) {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition({1, 8, -12});
        go->transform()->SetEulerAngles({30, 20, 0});
        auto* camera = go->AddComponent<Camera>();
        camera->SetOrthographic(orthographic);
        camera->SetOrthographicSize(6);
        camera->SetFieldOfView(50);
        return camera;
    }

    Runtime rt;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST_F(CameraTest, WorldScreenAndRayRoundTripInBothProjections) {
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 4}, {-5, 2, 10}, {1, 8, 30}};
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera* camera = MakeCamera(orthographic);
        for (const Vector3& p : points) {
            const Vector3 screen = camera->WorldToScreenPoint(p);
            ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f);
            ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(p)), p, 1e-3f);
            // z is the distance in front of the camera along its forward axis.
            const Transform* t = camera->transform();
            EXPECT_NEAR(screen.z, Vector3::Dot(p - t->position(), t->forward()), 1e-3f);
            // The ray through the screen point passes through the world point.
            const Ray ray = camera->ScreenPointToRay(Vector2(screen.x, screen.y));
            EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
            const Vector3 toPoint = p - ray.origin;
            // The direction has length 1, so this dot product is the distance along the ray and
            // can go straight into GetPoint.
            const float along = Vector3::Dot(toPoint, ray.direction);
            EXPECT_GT(along, 0.0f);
            ExpectNear(ray.GetPoint(along), p, 2e-3f);
            if (orthographic)
                ExpectNear(ray.direction, t->forward(), 1e-5f);
        }
        // Removed at once, so the second pass starts without the camera of the first.
        Object::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(CameraTest, WorkedProjections) {
    GameObject* go = GameObject::Create("Camera");
    auto* camera = go->AddComponent<Camera>();
    camera->SetNearClipPlane(1);
    camera->SetFieldOfView(90);
    // Straight ahead lands in the middle; the top edge of a 90 degree view is at y = z.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f);
    ExpectNear(camera->WorldToScreenPoint({0, 10, 10}), {270, 960, 10}, 1e-2f);
    // At 90 degrees the half height at depth 10 is 10, and the half width is 10 * 540 / 960 =
    // 5.625, which lands on the right edge at x = 540.
    ExpectNear(camera->WorldToScreenPoint({10 * 540.0f / 960.0f, 0, 10}), {540, 480, 10}, 1e-2f);
    // Behind the camera the projection mirrors and the depth is negative.
    const Vector3 behind = camera->WorldToScreenPoint({2, 1, -10});
    EXPECT_LT(behind.z, 0.0f);
    // Dividing by the negative depth flips the side: x = 2 at depth -10 gives 270 - 96 = 174, left
    // of the middle although the point is to the right.
    EXPECT_LT(behind.x, 270.0f);
    // The ray through the centre starts on the near plane.
    const Ray ray = camera->ScreenPointToRay(Vector2(270, 480));
    ExpectNear(ray.origin, {0, 0, 1}, 1e-4f);
    ExpectNear(ray.direction, Vector3::forward, 1e-5f);

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    // The orthographic size is half the view height, so y = 5 is the top edge and x = 2.8125 the
    // right one. Depth passes through to z without moving x or y.
    ExpectNear(camera->WorldToScreenPoint({5 * 540.0f / 960.0f, 5, 3}), {540, 960, 3}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint({0, -5, 100}), {270, 0, 100}, 1e-2f);

    // Half the screen: the same point lands in the left half, at its own centre.
    camera->SetRect(Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(camera->pixelRect(), Rect(0, 0, 270, 960));
    ExpectNear(camera->WorldToScreenPoint({0, 0, 3}), {135, 480, 3}, 1e-3f);
}

TEST_F(CameraTest, ProjectionOverrideHoldsUntilReset) {
    Camera* camera = MakeCamera(false);
    const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -3, 3, 0.3f, 100);
    camera->SetProjectionMatrix(ortho);
    // Both setters run while the override is in place and must not disturb it. Their values come
    // into use at the reset, which is why an orthographic matrix is expected there.
    camera->SetFieldOfView(20);
    camera->SetOrthographic(true);
    EXPECT_EQ(camera->projectionMatrix(), ortho);
    EXPECT_TRUE(camera->hasProjectionOverride());
    // Screen mapping follows the override too.
    const Transform* t = camera->transform();
    // The override spans 2 to the right and 3 up, so this point is its top right corner, at depth
    // 10.
    const Vector3 corner = t->position() + t->forward() * 10 + t->right() * 2 + t->up() * 3;
    ExpectNear(camera->WorldToScreenPoint(corner), {540, 960, 10}, 1e-2f);
    camera->ResetProjectionMatrix();
    EXPECT_NE(camera->projectionMatrix(), ortho);
    const float aspect = 540.0f / 960.0f;
    // Size 6 comes from MakeCamera, giving a half width of 6 * 0.5625 = 3.375. The clip planes 0.3
    // and 1000 were not set here, so they are the defaults.
    EXPECT_EQ(camera->projectionMatrix(),
              Matrix4x4::Ortho(-6 * aspect, 6 * aspect, -6, 6, 0.3f, 1000));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera(true);
    Camera* first = MakeCamera(true);
    Camera* second = MakeCamera(false);
    first->gameObject()->SetTag("MainCamera");
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabling the camera again gives it back its place ahead of the others.
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);

    untagged->SetDepth(5);
    first->SetDepth(-1);
    // Sorted by rising depth, -1 before 5, although untagged was created first. The second camera
    // is left out because its object is inactive.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{first, untagged}));
}

TEST_F(CameraTest, ScreenFollowsTheHeadlessTarget) {
    rt.GetOrAdd<RenderSystem>().UseHeadless(1080, 1920);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    Camera* camera = MakeCamera(false);
    EXPECT_EQ(camera->pixelWidth(), 1080);
    EXPECT_FLOAT_EQ(camera->aspect(), 0.5625f);
}
