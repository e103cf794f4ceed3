/*
 * Keeps a UI rectangle and its Transform in agreement both ways. Place computes the local position
 * from anchors, pivot and anchored position and remembers what it wrote; Sync turns a later
 * difference into a new anchored position. Sizes are computed on demand and cached against
 * LayoutRebuilder's generation counter, so a setter has to advance the counter before it re-places
 * anything.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectLayout.h"

namespace engine {

HS_DEFINE(RectTransform, "RectTransform") {
    c.Field("_anchorMin", &RectTransform::anchorMin_)
        .Field("_anchorMax", &RectTransform::anchorMax_)
        .Field("_pivot", &RectTransform::pivot_)
        .Field("_anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("_sizeDelta", &RectTransform::sizeDelta_);
}

namespace {
// Exact comparison suffices for Sync: it compares the Transform's position with a stored copy of
// it, so a difference means something moved it.
bool Same(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
}  // namespace

RectTransform::RectTransform() = default;

void RectTransform::Awake() {
    LayoutRebuilder::MarkChanged();
    Place();
}

// Layout groups and fitters see only active children, and a parent's rectangle may appear or go.
void RectTransform::OnEnable() {
    LayoutRebuilder::MarkChanged();
}

void RectTransform::OnDisable() {
    LayoutRebuilder::MarkChanged();
}

void RectTransform::OnDestroy() {
    LayoutRebuilder::MarkChanged();
}

void RectTransform::CopyFrom(const Component& source) {
    // Brings the source up to date first, so a direct move of its Transform is part of the copied
    // value.
    static_cast<const RectTransform&>(source).Sync();
    anchoredPosition_ = static_cast<const RectTransform&>(source).anchoredPosition_;
    LayoutRebuilder::MarkChanged();
}

// Uses the reference point of the last placement: with a reference x of 50 and a Transform moved
// to x 70, the anchored x becomes 20. Before the first placement there is nothing to compare with,
// so the stored value stands.
void RectTransform::Sync() const {
    if (!placed_)
        return;
    const Vector3& local = transform()->localPosition();
    if (Same(local, placedLocal_))
        return;
    anchoredPosition_ = Vector2(local.x, local.y) - reference_;
    placedLocal_ = local;
}

void RectTransform::OnTransformParentChanged() {
    // Keep where the Transform now is (world pose kept or local pose kept, as the caller chose).
    // Before the first placement (scene loading) the anchored position from the file wins.
    LayoutRebuilder::MarkChanged();
    if (!placed_)
        return;
    const Vector3& local = transform()->localPosition();
    // Unlike Sync, this needs the new parent's reference point: a kept local x of 10 against a
    // reference x of 50 gives an anchored x of -40.
    reference_ = RectLayout::AnchorReference(parentRect(), anchorMin_, anchorMax_, pivot_);
    anchoredPosition_ = Vector2(local.x, local.y) - reference_;
    placedLocal_ = local;
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchoredPosition_;
}

// Looks at the direct parent only, so a plain Transform in between hides a rectangle further up.
RectTransform* RectTransform::parentRectTransform() const {
    Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    RectTransform* parent = parentRectTransform();
    return parent ? parent->rect() : Rect();
}

Rect RectTransform::rect() const {
    const uint64_t generation = LayoutRebuilder::generation();
    // The counter starts at 1 and the cache at 0, so the first call computes. In a parent 200
    // wide, anchors 0.25 to 0.75 with a size delta of 10 give a width of 110, from -55 to 55 with
    // a centred pivot. Stale ancestors are refreshed on the way through parentRect.
    if (rectGeneration_ != generation) {
        rect_ = RectLayout::LocalRect(
            RectLayout::Size(parentRect(), anchorMin_, anchorMax_, sizeDelta_), pivot_);
        rectGeneration_ = generation;
    }
    return rect_;
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    const Transform* t = transform();
    corners[0] = t->TransformPoint({r.xMin(), r.yMin(), 0.0f});
    corners[1] = t->TransformPoint({r.xMin(), r.yMax(), 0.0f});
    corners[2] = t->TransformPoint({r.xMax(), r.yMax(), 0.0f});
    corners[3] = t->TransformPoint({r.xMax(), r.yMin(), 0.0f});
}

void RectTransform::SetRootRect(Vector2 size) {
    root_ = true;
    const Vector2 centre(0.5f, 0.5f);
    // Repeating the same size must not mark the structure changed, or each call would make canvas
    // layouts stale again. Coinciding anchors make the size independent of any parent.
    if (anchorMin_ == Vector2::zero && anchorMax_ == Vector2::zero && pivot_ == centre &&
        sizeDelta_ == size) {
        return;
    }
    anchorMin_ = anchorMax_ = Vector2::zero;
    pivot_ = centre;
    sizeDelta_ = size;
    LayoutRebuilder::MarkChanged();
}

void RectTransform::Place() {
    if (root_) {
        const Canvas* canvas = gameObject()->GetComponent<Canvas>();
        if (canvas != nullptr && canvas->enabled() && canvas->isRootCanvas())
            return;
        root_ = false;
        // Makes the Sync below return early, so the pose the canvas gave the Transform isn't
        // mistaken for a direct move.
        placed_ = false;  // re-placed from its anchored position from now on
    }
    Sync();
    Transform* t = transform();
    reference_ = RectLayout::AnchorReference(parentRect(), anchorMin_, anchorMax_, pivot_);
    const Vector3& current = t->localPosition();
    const Vector3 local(reference_.x + anchoredPosition_.x, reference_.y + anchoredPosition_.y,
                        current.z);
    if (!Same(local, current))
        t->SetLocalPosition(local);
    // Read back from the Transform, so that Sync later compares with the value it really holds.
    placedLocal_ = t->localPosition();
    placed_ = true;
}

namespace {
// Stops at the nearest rectangle on each branch, where PlaceTree takes over and calls back here
// for the next level.
void PlaceChildren(Transform* t) {
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        if (auto* r = child->gameObject()->GetComponent<RectTransform>()) {
            r->PlaceTree();
        } else {
            PlaceChildren(child);  // a plain Transform between rectangles
        }
    }
}
}  // namespace

void RectTransform::PlaceTree() {
    Place();
    PlaceChildren(transform());
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    if (anchor == anchorMin_)
        return;
    // Takes over a direct move while the reference point still belongs to the old anchors.
    Sync();
    anchorMin_ = anchor;
    // Must precede PlaceTree, or the children would be placed in this rectangle's cached old size.
    LayoutRebuilder::MarkMoved();
    PlaceTree();
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    if (anchor == anchorMax_)
        return;
    Sync();
    anchorMax_ = anchor;
    LayoutRebuilder::MarkMoved();
    PlaceTree();
}

void RectTransform::SetPivot(Vector2 pivot) {
    if (pivot == pivot_)
        return;
    Sync();
    pivot_ = pivot;
    LayoutRebuilder::MarkMoved();
    PlaceTree();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // An unplaced rectangle goes on even with an equal value, as its Transform hasn't been written
    // yet.
    if (placed_ && position == anchoredPosition())
        return;
    anchoredPosition_ = position;
    placed_ = false;  // the new value wins over a direct Transform move
    LayoutRebuilder::MarkMoved();
    // Children depend on this rectangle's size and pivot, not its position, so they need no new
    // placement.
    Place();
}

void RectTransform::SetSizeDelta(Vector2 size) {
    if (size == sizeDelta_)
        return;
    Sync();
    sizeDelta_ = size;
    LayoutRebuilder::MarkMoved();
    PlaceTree();
}

void RectTransform::SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                              Vector2 size) {
    // Each setter takes effect at once, so the subtree may be re-placed up to four times before
    // the position is written.
    SetAnchorMin(anchorMin);
    SetAnchorMax(anchorMax);
    SetPivot(pivot);
    SetSizeDelta(size);
    SetAnchoredPosition(position);
}

}  // namespace engine
