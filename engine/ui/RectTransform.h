#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

/// The rectangle of a UI object, carried next to its Transform. Anchors are fractions of the
/// parent's rectangle; the anchored position is the pivot's offset from the anchor reference
/// point; the size is the anchored part of the parent plus `sizeDelta`. The Transform stays
/// the truth for position, rotation and scale: placing the rectangle writes the local x and y
/// (z is kept), and moving the Transform directly moves the anchored position along.
/// A parent without a RectTransform counts as an empty rectangle at its origin.
class RectTransform : public Component {
    HS_OBJECT(RectTransform, Component)

    RectTransform();

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return sizeDelta_; }
    /// Each change re-places this rectangle and the ones below it at once; setting the value it
    /// already has does nothing.
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    void SetPivot(Vector2 pivot);
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 size);
    /// The five above at once, for a rectangle being built.
    void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                   Vector2 size);

    /// The rectangle in local space (relative to the pivot); kept until a rectangle changes.
    Rect rect() const;
    /// The parent's rectangle in the parent's local space (empty without a parent rectangle).
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;
    /// Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;

    /// Places this rectangle in its parent's current rectangle. A root canvas's rectangle is
    /// placed by its canvas instead.
    void Place();
    /// Places this rectangle and every rectangle below it, top down.
    void PlaceTree();

    /// Used by a root canvas: `size` around a centred pivot; the canvas places the Transform.
    void SetRootRect(Vector2 size);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;
    void CopyFrom(const Component& source) override;

private:
    friend class Canvas;
    // Where an overlay canvas last placed it on screen, and for which pose and layout.
    struct ScreenCache {
        const void* canvas = nullptr;
        uint64_t version = 0;
        uint64_t generation = 0;
        Rect rect;
        float rotation = 0.0f;
        bool flipX = false;
        bool flipY = false;
    };
    mutable ScreenCache screen_;

    /// Takes over a direct move of the Transform into the anchored position.
    void Sync() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};

    bool root_ = false;  // sized and placed by the canvas on this object
    bool placed_ = false;
    mutable Vector3 placedLocal_;  // local position as last placed or taken over
    Vector2 reference_;            // anchor reference point of the last placement
    mutable Rect rect_;            // rect() as of layout generation rectGeneration_
    mutable uint64_t rectGeneration_ = 0;
};

}  // namespace engine
