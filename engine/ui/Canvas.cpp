/*
 * Places a root canvas in the world, lays out its tree and converts between world and screen
 * points. Layout calls PlaceRoot first, because it sets the root rectangle, then runs either the
 * controllers alone or a full rebuild as well. ScreenPlacement reduces a rectangle's corners to an
 * upright rectangle with flips and a turn. Enabling and disabling keep UiSystem's list current and
 * mark the layout as changed.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

HS_DEFINE(Canvas, "Canvas") {
    c.Field("_renderMode", &Canvas::renderMode_)
        .Field("_worldCamera", &Canvas::worldCamera_)
        .Field("_planeDistance", &Canvas::planeDistance_)
        .Field("_sortingOrder", &Canvas::sortingOrder_)
        .Field("_overrideSorting", &Canvas::overrideSorting_)
        .Field("_referenceResolution", &Canvas::referenceResolution_)
        .Field("_matchWidthOrHeight", &Canvas::matchWidthOrHeight_);
}

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_.Reset(camera);
}

RectTransform* Canvas::rectTransform() {
    RectTransform* r = gameObject()->GetComponent<RectTransform>();
    return r ? r : gameObject()->AddComponent<RectTransform>();
}

bool Canvas::isRootCanvas() const {
    return RootOf(gameObject()) == this;
}

Canvas* Canvas::RootOf(const GameObject* object) {
    Canvas* root = nullptr;
    // The walk goes on to the top of the hierarchy, so the outermost enabled canvas wins; null
    // means there is none.
    for (const GameObject* g = object; g != nullptr; g = g->parent()) {
        Canvas* c = g->GetComponent<Canvas>();
        if (c != nullptr && c->enabled())
            root = c;
    }
    return root;
}

bool Canvas::isLayer() const {
    const Canvas* root = RootOf(gameObject());
    // A disabled canvas is never a layer: RootOf skips it, and the nested case tests enabled()
    // too.
    return root == this || (root != nullptr && enabled() && overrideSorting_);
}

bool Canvas::usesCamera() const {
    return renderMode_ == RenderMode::ScreenSpaceCamera && worldCamera_.get() != nullptr;
}

Vector2 Canvas::WorldToScreenPoint(const Vector3& world) const {
    if (usesCamera()) {
        Vector3 s = worldCamera_->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

bool Canvas::ScreenToWorldPoint(Vector2 screen, Vector3& world) const {
    const Transform* t = transform();
    if (!usesCamera()) {
        world = Vector3(screen.x, screen.y, t->position().z);
        return true;
    }
    const Ray ray = worldCamera_->ScreenPointToRay(screen);
    const Vector3 normal = t->forward();
    // Intersects the ray with the canvas plane. A ray almost parallel to the plane has no usable
    // hit, and a negative distance lies behind the ray's origin; both leave `world` untouched.
    const float along = Vector3::Dot(ray.direction, normal);
    if (std::fabs(along) < 1e-6f)
        return false;
    const float distance = Vector3::Dot(t->position() - ray.origin, normal) / along;
    if (distance < 0.0f)
        return false;
    world = ray.origin + ray.direction * distance;
    return true;
}

Canvas::Placement Canvas::ScreenPlacement(const RectTransform& rect) const {
    // An overlay's screen is its world plane: the placement changes only with the pose and the
    // rectangle.
    RectTransform::ScreenCache& cache = rect.screen_;
    // Camera placements bypass the cache because none of its keys follow the camera's own
    // movement.
    const bool overlay = !usesCamera();
    const uint64_t version = rect.transform()->version();
    const uint64_t generation = LayoutRebuilder::generation();
    if (overlay && cache.canvas == this && cache.version == version &&
        cache.generation == generation) {
        return {cache.rect, cache.rotation, cache.flipX, cache.flipY};
    }
    const Placement out = Place(rect);
    if (overlay)
        cache = {this, version, generation, out.rect, out.rotation, out.flipX, out.flipY};
    return out;
}

Canvas::Placement Canvas::Place(const RectTransform& rect) const {
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    Vector2 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = WorldToScreenPoint(corners[i]);
    // Corner 3 lies across from corner 0 and corner 1 lies up from it. Corners (0,0), (0,2),
    // (4,2), (4,0) give centre (2,1) and half size (2,1).
    const Vector2 across = p[3] - p[0];
    const Vector2 up = p[1] - p[0];
    const Vector2 centre = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
    const Vector2 half(across.magnitude() * 0.5f, up.magnitude() * 0.5f);
    Placement out;
    out.rect = Rect::MinMaxRect(centre.x - half.x, centre.y - half.y, centre.x + half.x,
                                centre.y + half.y);
    // A mirror (negative scale) is a flip of the upright rectangle, then a turn. Half turns
    // and straight mirrors are drawn as flips alone, so that upright quads stay unturned.
    const bool mirrored = across.x * up.y - across.y * up.x < 0.0f;
    Vector2 axis = across;
    // Across (-4,0) with up (0,2) has cross product -8, so it is mirrored: flipX is set and the
    // axis becomes (4,0), leaving no turn. Across (4,0) with up (0,-2) sets flipY instead.
    if (mirrored) {
        out.flipX = across.x < 0.0f;
        out.flipY = !out.flipX;
        if (out.flipX)
            axis = -across;
    }
    constexpr float kStraight = 1e-5f;  // |sin| below this counts as no turn
    const float length = axis.magnitude();
    // A rectangle of zero width has no direction to measure, so it is returned without a turn.
    if (length <= 0.0f || std::fabs(axis.y) <= kStraight * length) {
        // Only unmirrored rectangles get here, as mirrored ones already had their axis turned to
        // non-negative x. Across (-4,0) with up (0,-2) ends with both flips set.
        if (axis.x < 0.0f) {  // a half turn
            out.flipX = !out.flipX;
            out.flipY = !out.flipY;
        }
        return out;
    }
    out.rotation = std::atan2(axis.y, axis.x);
    return out;
}

void Canvas::PlaceRoot() {
    const Vector2 screen{float(Screen::width()), float(Screen::height())};
    scaleFactor_ = RectLayout::ScaleFactor(screen, referenceResolution_, matchWidthOrHeight_);
    // The rectangle is in canvas units: a 1920x1080 screen at scale 2 gives 960x540, which the
    // transform's scale of 2 brings back to full size.
    rectTransform()->SetRootRect(screen / scaleFactor_);
    Transform* t = transform();
    Vector3 position(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    Quaternion rotation = Quaternion::identity;
    float unit = scaleFactor_;  // world units per canvas unit
    if (usesCamera()) {
        const Camera& camera = *worldCamera_;
        // A zero or negative plane distance falls back to 100.
        const float d = planeDistance_ > 0.0f ? planeDistance_ : 100.0f;
        position = camera.ViewportToWorldPoint({0.5f, 0.5f, d});
        const Vector3 top = camera.ViewportToWorldPoint({0.5f, 1.0f, d});
        // The distance from centre to top is half the view height at that depth. With 5 world
        // units there and a canvas 500 units high, one canvas unit is 10 / 500 = 0.02 world units.
        unit = 2.0f * (top - position).magnitude() / (screen.y / scaleFactor_);
        rotation = camera.transform()->rotation();
    }
    // Each part of the pose is written only when it differs, so a canvas that stays put leaves its
    // transform alone.
    if (t->position() != position)
        t->SetPosition(position);
    if (t->rotation() != rotation)
        t->SetRotation(rotation);
    const Vector3 scale(unit, unit, unit);
    if (t->localScale() != scale)
        t->SetLocalScale(scale);
}

void Canvas::Layout() {
    if (!isRootCanvas())
        return;
    PlaceRoot();
    // While the structure stamp matches the last full rebuild, only the controllers run; a full
    // rebuild follows if they advanced the generation.
    if (laidOut_ == LayoutRebuilder::structure()) {
        const uint64_t before = LayoutRebuilder::generation();
        LayoutRebuilder::RunControllers(*this);
        if (LayoutRebuilder::generation() == before)
            return;
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(rectTransform());
    // Read after the rebuild, so structure changes made during it do not trigger another one.
    laidOut_ = LayoutRebuilder::structure();
}

void Canvas::OnEnable() {
    // The counter is shared by all canvases, so the one enabled last holds the highest number, and
    // enabling again renews it.
    static uint64_t opened = 0;
    openedAt_ = ++opened;
    UiSystem::Get().Add(this);
    LayoutRebuilder::MarkChanged();  // the tree's root changed
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Find())
        ui->Remove(this);
    LayoutRebuilder::MarkChanged();
}

}  // namespace engine
