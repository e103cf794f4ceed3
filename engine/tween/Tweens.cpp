/*
 * Builds tweens: each starter reads the target's present value as the start, fills a TweenState
 * made by Make and hands it through Run to the current runtime's TweenSystem, which steps it from
 * then on. DOKill goes to the same system.
 */
#include "engine/tween/Tweens.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {

std::shared_ptr<TweenState> Make(TweenState::Kind kind, Object& target, float duration) {
    // Negated so that NaN, which fails every ordered comparison, is rejected along with negative
    // values.
    if (!(duration >= 0.0f)) {
        throw std::invalid_argument("tween duration " + std::to_string(duration) + " must be >= 0");
    }
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->target.Reset(&target);
    s->duration = duration;
    return s;
}

Tween Run(std::shared_ptr<TweenState> s) {
    return Runtime::Current().GetOrAdd<TweenSystem>().Start(std::move(s));
}

}  // namespace

Tween DOMove(Transform& transform, const Vector3& to, float duration) {
    auto s = Make(TweenState::Kind::Move, transform, duration);
    s->transform = &transform;
    s->fromVector = transform.position();
    s->toVector = to;
    return Run(std::move(s));
}

Tween DORotate(Transform& transform, const Vector3& to, float duration) {
    auto s = Make(TweenState::Kind::Rotate, transform, duration);
    s->transform = &transform;
    s->fromRotation = transform.rotation();
    // From 0 to 270 degrees about one axis the half angle is 135 degrees and the dot about -0.71;
    // the flip makes it 0.71, a turn of 90 degrees the other way.
    s->toRotation = Quaternion::Euler(to);
    // Same rotation, other sign: flip so the slerp takes the short arc.
    if (Quaternion::Dot(s->fromRotation, s->toRotation) < 0.0f) {
        const Quaternion& q = s->toRotation;
        s->toRotation = Quaternion(-q.x, -q.y, -q.z, -q.w);
    }
    return Run(std::move(s));
}

Tween DOScale(Transform& transform, float to, float duration) {
    auto s = Make(TweenState::Kind::Scale, transform, duration);
    s->transform = &transform;
    s->fromVector = transform.localScale();
    s->toVector = Vector3(to, to, to);
    return Run(std::move(s));
}

Tween DOFade(Component& graphic, float to, float duration) {
    // Looked up before Make, so a component that cannot be faded yields an empty handle whatever
    // the duration.
    AlphaAccess access;
    if (!TweenAlphaTargets::Find(graphic, access))
        return Tween();
    auto s = Make(TweenState::Kind::Fade, graphic, duration);
    s->alpha = access;
    s->fromValue = access.get(access.target);
    s->toValue = to;
    return Run(std::move(s));
}

// Matches by object identity: move, rotate and scale tweens are filed under the Transform, fades
// under the faded component, so each needs its own call.
int DOKill(const Object& target, bool complete) {
    return Runtime::Current().GetOrAdd<TweenSystem>().KillAll(&target, complete);
}

}  // namespace engine
