#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class GameObject;
class RectTransform;

/// Where a canvas is drawn (scene files store the integer value).
enum class RenderMode {
    /// Over everything, in screen pixels.
    ScreenSpaceOverlay = 0,
    /// On a plane `planeDistance` in front of `worldCamera`, filling its view; without a camera
    /// it behaves as an overlay.
    ScreenSpaceCamera = 1,
};

/// The root of a UI tree. It sizes its RectTransform to the screen in canvas units: the screen
/// divided by the scale factor that fits the reference resolution (portrait 1080 x 1920 by
/// default), matched to the width, the height or between. Canvases draw after the 3D scene:
/// camera canvases first, then overlays, each by sorting order. A canvas below another canvas
/// is part of that one's tree.
class Canvas : public Component {
    HS_OBJECT(Canvas, Component)

    Canvas();
    ~Canvas() override;

    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode) { _renderMode = mode; }
    Camera* worldCamera() const { return _worldCamera.get(); }
    void SetWorldCamera(Camera* camera);
    /// Metres in front of the camera in camera mode, > 0 (Unity-style default 100).
    float planeDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance) { _planeDistance = distance; }
    /// Higher orders draw later (on top) and are hit first.
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    /// Canvas units the layout is made for; both > 0.
    Vector2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 resolution) { _referenceResolution = resolution; }
    /// 0 scales with the screen width, 1 with its height, between blends them; 0..1.
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = match; }

    /// Screen pixels per canvas unit, as of the last layout.
    float scaleFactor() const { return scaleFactor_; }
    /// Its rectangle (added when missing).
    RectTransform* rectTransform();
    /// True when no canvas is above this one.
    bool isRootCanvas() const;
    /// The root canvas of the UI tree `object` belongs to, or null.
    static Canvas* RootOf(const GameObject* object);
    /// True in camera mode with a live camera.
    bool usesCamera() const;

    /// A world point of this canvas's tree on the screen, pixels from the bottom-left.
    Vector2 WorldToScreenPoint(const Vector3& world) const;
    /// The point of the canvas plane under a screen point; false when the camera's ray misses
    /// the plane.
    bool ScreenToWorldPoint(Vector2 screen, Vector3& world) const;
    /// Screen rectangle of a RectTransform of this canvas's tree: its centre and edge lengths
    /// on screen, upright (a turned rectangle is not turned); `flipX`/`flipY` report a mirror.
    Rect ScreenRect(const RectTransform& rect, bool* flipX = nullptr, bool* flipY = nullptr) const;

    /// Fits the canvas to the current screen and places every rectangle below it.
    void Layout();

    void OnEnable() override;
    void OnDisable() override;

private:
    void PlaceRoot();

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> _worldCamera;
    float _planeDistance = 100.0f;
    int _sortingOrder = 0;
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    float _matchWidthOrHeight = 0.0f;

    float scaleFactor_ = 1.0f;
};

}  // namespace engine
