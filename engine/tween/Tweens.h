#pragma once

#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

class Component;
class Object;
class Transform;

// Tweens start from the target's value at the call and reach `to` after `duration` seconds
// of game time (0: at the next frame), eased out (quadratic) unless set otherwise. Several
// may run on one target; the one started last writes last.

/// World position.
Tween DOMove(Transform& transform, const Vector3& to, float duration);
/// World rotation to Euler angles `to` (degrees), the shortest way round.
Tween DORotate(Transform& transform, const Vector3& to, float duration);
/// Uniform local scale.
Tween DOScale(Transform& transform, float to, float duration);
/// Colour alpha of a fadeable component (see TweenAlphaTargets). Returns an inactive handle
/// when `graphic` cannot be faded.
Tween DOFade(Component& graphic, float to, float duration);
/// Kills every tween of `target`; returns how many were killed.
int DOKill(const Object& target, bool complete = false);

}  // namespace engine
