/*
 * Start makes one part for each renderer under the occluder roots, holding its original materials
 * and see-through copies of them. LateUpdate rebuilds the sightlines from the characters' legs and
 * heads, tests a part's bounds again only when the lines or the bounds have changed, and moves its
 * opacity a step toward the goal. Show turns that opacity into a set of materials. The parts own
 * the copies, so OnDestroy gives the renderers their originals back first.
 */
#include "game/camera/OccluderFade.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"

namespace Quillfence::PlayerBehaviour {

HS_DEFINE(OccluderFade, "OccluderFade") {
    c.Field("_camera", &OccluderFade::_camera)
        .Field("_targets", &OccluderFade::_targets)
        .Field("_occluders", &OccluderFade::_occluders)
        .Field("_alpha", &OccluderFade::_alpha)
        .Field("_fadeSeconds", &OccluderFade::_fadeSeconds);
}

namespace {

// Heights above a character's origin looked at: his legs and his head.
constexpr float kLookHeights[] = {0.4f, 1.4f};

// Metres a sightline's box is grown by before it turns parts away unexamined: far more than
// the rounding of the exact test, so it never turns away one that test would count.
constexpr float kReachMargin = 0.01f;

// Exact comparisons: a result is reused only for the very same numbers.
bool Same(const engine::Vector3& a, const engine::Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(const engine::Bounds& a, const engine::Bounds& b) {
    return Same(a.center, b.center) && Same(a.extents, b.extents);
}

}  // namespace

void OccluderFade::Start() {
    for (const engine::Ref<engine::Transform>& root : _occluders) {
        if (!root) {
            continue;
        }
        for (engine::Renderer* renderer :
             root->gameObject()->GetComponentsInChildren<engine::Renderer>()) {
            Part part;
            part.renderer = engine::Ref<engine::Renderer>(renderer);
            part.solid = renderer->sharedMaterials();
            for (const engine::Ref<engine::Material>& material : part.solid) {
                // An empty material slot gets a null copy, so faded[i] always belongs to solid[i],
                // as Show needs. Changing a copy leaves the shared material, and whatever else is
                // drawn with it, solid.
                std::unique_ptr<engine::Material> faded;
                if (material) {
                    faded = std::make_unique<engine::Material>(*material);
                    faded->SetShader("Transparent");
                    faded->SetRenderQueue(-1);
                }
                part.faded.push_back(std::move(faded));
            }
            _parts.push_back(std::move(part));
        }
    }
}

bool OccluderFade::Hides(const engine::Bounds& box, engine::Vector3 eye, engine::Vector3 direction,
                         float distance) {
    const engine::Vector3 lo = box.min(), hi = box.max();
    // LookFromTargets starts its lines at the character, so the eye is a point of his body. A box
    // that holds it, edges included, is around him, not in front of him.
    if (eye.x >= lo.x && eye.x <= hi.x && eye.y >= lo.y && eye.y <= hi.y && eye.z >= lo.z &&
        eye.z <= hi.z) {
        return false;
    }
    // The stretch of the line inside the box, cut down axis by axis. From x = 0 along +x for 5 m,
    // a box at x 2..3 leaves 2..3 and counts; one at 6..7 gives near 6 above far 5 and does not.
    // Just touching, near equal to far, still counts.
    float near = 0.0f, far = distance;
    const float o[3] = {eye.x, eye.y, eye.z}, d[3] = {direction.x, direction.y, direction.z};
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis) {
        // Along an axis the line hardly moves on, the division would be by about zero; the start
        // alone decides.
        if (std::abs(d[axis]) < 1e-6f) {
            if (o[axis] < l[axis] || o[axis] > h[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (l[axis] - o[axis]) / d[axis], t1 = (h[axis] - o[axis]) / d[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) {
            return false;
        }
    }
    return true;
}

bool OccluderFade::LookFromTargets() {
    std::swap(_sightlines, _lastSightlines);
    _sightlines.clear();
    const engine::Vector3 eye = _camera->transform()->position();
    // An orthographic view looks along its axis from every point; a perspective one from
    // its eye.
    const bool orthographic = _camera->orthographic();
    const engine::Vector3 back = _camera->transform()->forward() * -1.0f;
    for (const engine::Ref<engine::Transform>& target : _targets) {
        if (!target || !target->gameObject()->activeInHierarchy()) {
            continue;
        }
        for (float height : kLookHeights) {
            const engine::Vector3 point = target->position() + engine::Vector3(0.0f, height, 0.0f);
            const engine::Vector3 toEye = eye - point;
            // The orthographic distance runs along the view axis to the camera's plane: with the
            // camera 10 m back and 3 m aside it is 10. Points on or behind that plane are skipped,
            // and in perspective the same test prevents a division by zero.
            const float distance =
                orthographic ? engine::Vector3::Dot(toEye, back) : toEye.magnitude();
            if (distance <= 0.0f) {
                continue;
            }
            const engine::Vector3 direction = orthographic ? back : toEye / distance;
            const engine::Vector3 end = point + direction * distance;
            const engine::Vector3 margin(kReachMargin, kReachMargin, kReachMargin);
            _sightlines.push_back({point, direction, distance,
                                   engine::Vector3::Min(point, end) - margin,
                                   engine::Vector3::Max(point, end) + margin});
        }
    }
    // Both end iterators are given, so lists of different lengths, as when a character is switched
    // off, count as a change.
    return !std::equal(_sightlines.begin(), _sightlines.end(), _lastSightlines.begin(),
                       _lastSightlines.end(), [](const Sightline& a, const Sightline& b) {
                           return Same(a.from, b.from) && Same(a.direction, b.direction) &&
                                  a.distance == b.distance;
                       });
}

bool OccluderFade::Hidden(const engine::Bounds& box) const {
    const engine::Vector3 lo = box.min(), hi = box.max();
    for (const Sightline& line : _sightlines) {
        if (lo.x > line.hi.x || hi.x < line.lo.x || lo.y > line.hi.y || hi.y < line.lo.y ||
            lo.z > line.hi.z || hi.z < line.lo.z) {
            continue;
        }
        if (Hides(box, line.from, line.direction, line.distance)) {
            return true;
        }
    }
    return false;
}

void OccluderFade::LateUpdate() {
    // A whole fade covers 1 - _alpha in _fadeSeconds: with the defaults and a 0.02 s frame the
    // step is 0.02 * 0.7 / 0.2 = 0.07, so about ten frames. The 0.001 s floor keeps a zero fade
    // time from dividing by zero.
    const float step = engine::Time::deltaTime() * (1.0f - _alpha) / std::max(_fadeSeconds, 1e-3f);
    // Looked for once, at the first part: nothing the loop does moves the camera or the
    // characters.
    bool looked = false;
    bool moved = false;
    for (Part& part : _parts) {
        if (!part.renderer) {
            continue;
        }
        if (!looked) {
            moved = LookFromTargets();
            looked = true;
        }
        // The same lines through the same box give the same answer.
        const engine::Bounds box = part.renderer->bounds();
        if (moved || !part.tested || !Same(box, part.box)) {
            part.box = box;
            part.hidden = Hidden(box);
            part.tested = true;
        }
        const float goal = part.hidden ? _alpha : 1.0f;
        // Exact equality works because the clamp below lands on the goal itself: from 0.35 a step
        // of 0.07 stops at 0.3, not 0.28. Settled parts are not given materials again.
        if (part.alpha == goal) {
            continue;
        }
        const float alpha = goal < part.alpha ? std::max(goal, part.alpha - step)
                                              : std::min(goal, part.alpha + step);
        Show(part, alpha);
    }
}

void OccluderFade::Show(Part& part, float alpha) {
    part.alpha = alpha;
    if (alpha >= 1.0f) {
        part.renderer->SetSharedMaterials(part.solid);
        return;
    }
    std::vector<engine::Ref<engine::Material>> shown;
    for (size_t i = 0; i < part.solid.size(); ++i) {
        engine::Material* faded = part.faded[i].get();
        // The colour is taken from the original at each step, so steps do not multiply up: an
        // original opacity of 0.5 at alpha 0.3 gives 0.15. Empty slots are still added below,
        // which keeps the other materials in their places.
        if (faded != nullptr && part.solid[i]) {
            engine::Color colour = part.solid[i]->color();
            colour.a *= alpha;
            faded->SetColor(colour);
        }
        shown.emplace_back(faded);
    }
    part.renderer->SetSharedMaterials(std::move(shown));
}

void OccluderFade::OnDestroy() {
    // The renderers must not keep pointing at the faded copies this behaviour owns.
    for (Part& part : _parts) {
        if (part.renderer) {
            part.renderer->SetSharedMaterials(part.solid);
        }
    }
}

}  // namespace Quillfence::PlayerBehaviour
