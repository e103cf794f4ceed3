/*
 * Turns a camera's settings and transform into matrices, and converts points between world,
 * viewport and screen space. World points go through view space and the projection to reach the
 * viewport, and the pixel rect then scales them to the screen; the reverse path unprojects onto
 * the near and far planes and interpolates. Enabling a camera adds it to the RenderSystem, whose
 * list is what the static lookups search. Nothing is cached, so a change to the settings, the
 * transform or the screen size shows in the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine {

// The projection override is not registered here, unlike the settings it replaces.
HS_DEFINE(Camera, "Camera") {
    c.Field("orthographic", &Camera::orthographic_)
        .Field("orthographicSize", &Camera::orthographicSize_)
        .Field("fieldOfView", &Camera::fieldOfView_)
        .Field("nearClipPlane", &Camera::near_)
        .Field("farClipPlane", &Camera::far_)
        .Field("depth", &Camera::depth_)
        .Field("backgroundColor", &Camera::background_)
        .Field("clearFlags", &Camera::clearFlags_)
        .Field("cullingMask", &Camera::cullingMask_)
        .Field("rect", &Camera::rect_);
}

Camera::Camera() = default;
Camera::~Camera() = default;

Camera* Camera::main() {
    RenderSystem* system = RenderSystem::Find();
    if (system == nullptr)
        return nullptr;
    for (Camera* camera : system->cameras()) {
        if (camera->isActiveAndEnabled() && camera->CompareTag("MainCamera"))
            return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    RenderSystem* system = RenderSystem::Find();
    if (system == nullptr)
        return out;
    for (Camera* camera : system->cameras()) {
        if (camera->isActiveAndEnabled())
            out.push_back(camera);
    }
    // The sort must be stable: cameras of equal depth keep the order in which the system lists
    // them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

// Clamps the edges, not the size. On an 800 pixel wide screen, a rect from 0.5 to 1.5 becomes 400
// to 800; one wholly outside the screen shrinks to zero width.
Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float x0 = std::clamp(rect_.xMin(), 0.0f, 1.0f),
                x1 = std::clamp(rect_.xMax(), 0.0f, 1.0f);
    const float y0 = std::clamp(rect_.yMin(), 0.0f, 1.0f),
                y1 = std::clamp(rect_.yMax(), 0.0f, 1.0f);
    return Rect::MinMaxRect(x0 * w, y0 * h, x1 * w, y1 * h);
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

// The fallback of 1 keeps the projection finite when the rect has no height.
float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (hasProjectionOverride_)
        return projectionOverride_;
    const float a = aspect();
    // The size is half the height: 5 with an aspect of 2 shows 20 by 10 metres.
    if (orthographic_) {
        return Matrix4x4::Ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_,
                                orthographicSize_, near_, far_);
    }
    return Matrix4x4::Perspective(fieldOfView_, a, near_, far_);
}

void Camera::SetProjectionMatrix(const Matrix4x4& projection) {
    projectionOverride_ = projection;
    hasProjectionOverride_ = true;
}

// The scale is fixed at one so that a scaled object doesn't stretch the view or its distances.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return cameraToWorldMatrix().inverse();
}

Vector3 Camera::ToViewport(const Vector3& world) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
    // A point in the camera's plane has no projection; nudge it so the result stays finite.
    if (std::fabs(clip.w) < 1e-7f)
        clip.w = clip.w < 0.0f ? -1e-7f : 1e-7f;
    // Maps -1..1 to 0..1, so 0.5 becomes 0.75. The z is taken from view space, not clip space, to
    // stay a distance in metres that FromViewport can take back.
    return {(clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::FromViewport(const Vector3& viewport) const {
    const Matrix4x4 inverse = projectionMatrix().inverse();
    const float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
    const Vector3 nearPoint = inverse.MultiplyPoint({x, y, -1.0f});
    const Vector3 farPoint = inverse.MultiplyPoint({x, y, 1.0f});
    const float span = farPoint.z - nearPoint.z;
    // Near 0.3, far 1000 and a wanted distance of 10 give t = 9.7 / 999.7, about 0.0097. t is not
    // clamped, so distances outside the clip range extrapolate along the same line.
    const float t = std::fabs(span) > 1e-12f ? (viewport.z - nearPoint.z) / span : 0.0f;
    const Vector3 view = nearPoint + (farPoint - nearPoint) * t;
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    return ToViewport(world);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(ToViewport(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    return FromViewport(viewport);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return FromViewport(ScreenToViewportPoint(screen));
}

// A rect without width or height yields 0 on that axis instead of a division by zero.
Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    return {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f,
            r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Matrix4x4 inverse = projectionMatrix().inverse();
    const float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
    const Vector3 nearPoint = inverse.MultiplyPoint({x, y, -1.0f});
    const Vector3 farPoint = inverse.MultiplyPoint({x, y, 1.0f});
    const Matrix4x4 toWorld = cameraToWorldMatrix();
    // The direction uses MultiplyVector because it must turn with the camera without picking up
    // its position.
    return Ray(toWorld.MultiplyPoint3x4(nearPoint), toWorld.MultiplyVector(farPoint - nearPoint));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(Vector3(screen.x, screen.y, 0.0f)));
}

void Camera::OnEnable() {
    RenderSystem::Get().Add(this);
}

// Find may return null, in which case there is no list to leave.
void Camera::OnDisable() {
    if (auto* system = RenderSystem::Find())
        system->Remove(this);
}

}  // namespace engine
