#pragma once
#include <cstdint>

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
/// camera canvases first, then overlays, each by sorting order, and canvases of the same order
/// in the order they opened (were enabled in an active object), the latest on top. A canvas
/// below another canvas is part of that one's tree: laid out and drawn with it, unless it
/// overrides the sorting, when it draws as a layer of its own, ordered like a root canvas
/// (never under the canvases it lies in, at the same order).
class Canvas : public Component {
    HS_OBJECT(Canvas, Component)

    Canvas();
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera);
    /// Metres in front of the camera in camera mode, > 0 (Unity-style default 100).
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }
    /// Higher orders draw later (on top) and are hit first.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    /// A canvas below another draws as its own layer by its sorting order (screens that must
    /// stack by when they open, whatever their place in the hierarchy).
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool override) { overrideSorting_ = override; }
    /// True for a root canvas and for an enabled nested canvas that overrides the sorting.
    bool isLayer() const;
    /// Rises each time a canvas opens; orders the layers of the same sorting order.
    uint64_t openedAt() const { return openedAt_; }
    /// Canvas units the layout is made for; both > 0.
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 resolution) { referenceResolution_ = resolution; }
    /// 0 scales with the screen width, 1 with its height, between blends them; 0..1.
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match) { matchWidthOrHeight_ = match; }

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
    /// Where a RectTransform of this canvas's tree lies on screen: the upright rectangle with
    /// its centre and edge lengths, turned about that centre by `rotation` (radians,
    /// counter-clockwise), mirrored first where a flip is set (a negative scale).
    struct Placement {
        Rect rect;
        float rotation = 0.0f;
        bool flipX = false;
        bool flipY = false;
    };
    Placement ScreenPlacement(const RectTransform& rect) const;
    /// The upright rectangle of ScreenPlacement (what a turned rectangle covers before turning).
    Rect ScreenRect(const RectTransform& rect) const { return ScreenPlacement(rect).rect; }

    /// Fits the canvas to the current screen and places every rectangle below it; when no
    /// rectangle changed since the last time, only its fitters and groups run.
    void Layout();

    void OnEnable() override;
    void OnDisable() override;

private:
    Placement Place(const RectTransform& rect) const;
    void PlaceRoot();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    Vector2 referenceResolution_{1080.0f, 1920.0f};
    float matchWidthOrHeight_ = 0.0f;

    float scaleFactor_ = 1.0f;
    uint64_t laidOut_ = 0;  // layout structure count of the last full pass
    uint64_t openedAt_ = 0;
};

}  // namespace engine
