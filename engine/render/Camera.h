#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Ray.h"

namespace engine {

/// What a camera clears before it draws.
enum class CameraClearFlags {
    Skybox = 1,      ///< the background colour (there is no sky box; same as SolidColor)
    SolidColor = 2,  ///< colour and depth
    Depth = 3,       ///< depth only: draws over the cameras before it
    Nothing = 4,
};

/// A view into the scene. It looks along its transform's +z with +y up; its view is the
/// transform's position and rotation (scale ignored). Screen points are pixels from the
/// bottom-left of the screen with z the distance in metres in front of the camera along its
/// forward axis; viewport points are 0..1 across the camera's rect.
class Camera : public Component {
    HS_OBJECT(Camera, Component)

    Camera();
    ~Camera() override;

    /// The first enabled camera tagged "MainCamera" (in the order cameras were enabled), or null.
    static Camera* main();
    /// Every enabled camera on an active object, in draw order (by depth, then enable order).
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    /// Half the view height in metres in orthographic mode; > 0.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    /// Vertical field of view in degrees for perspective mode; 1e-5..179.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    /// Clip distances in metres along the forward axis; 0 < near < far.
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance) { near_ = distance; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float distance) { far_ = distance; }
    /// Cameras draw in increasing depth; the later draws over the earlier.
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    const Color& backgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& color) { background_ = color; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    /// Bit i set draws objects on layer i.
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    /// Part of the screen drawn into, in 0..1 of each axis.
    const Rect& rect() const { return rect_; }
    void SetRect(const Rect& normalized) { rect_ = normalized; }

    /// rect() in pixels of the current screen.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of the pixel rect.
    float aspect() const;

    /// The override set by SetProjectionMatrix, else the matrix built from the settings above.
    Matrix4x4 projectionMatrix() const;
    /// Replaces the built projection until ResetProjectionMatrix; changes to the projection
    /// settings have no effect meanwhile.
    void SetProjectionMatrix(const Matrix4x4& projection);
    void ResetProjectionMatrix() { hasProjectionOverride_ = false; }
    bool hasProjectionOverride() const { return hasProjectionOverride_; }
    /// World to view space (view space: +z forward, +y up, metres).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// `screen.z` is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    /// From the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen)); }
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Viewport point (0..1, z = distance) from a world point, and back.
    Vector3 ToViewport(const Vector3& world) const;
    Vector3 FromViewport(const Vector3& viewport) const;

    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float depth_ = 0.0f;
    Color background_{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    int cullingMask_ = -1;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    Matrix4x4 projectionOverride_;
    bool hasProjectionOverride_ = false;
};

}  // namespace engine
