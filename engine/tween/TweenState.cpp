/*
 * Writes one tween's value at eased progress `e` to its transform or alpha, picking the fields to
 * interpolate by kind.
 */
#include "engine/tween/TweenState.h"

#include "engine/core/Transform.h"

namespace engine {

void TweenState::Apply(float e) const {
    switch (kind) {
        case Kind::Move:
            // Unclamped, so an `e` past 1 overshoots the end: from 0 to 10 at 1.1 gives 11.
            transform->SetPosition(Vector3::LerpUnclamped(fromVector, toVector, e));
            break;
        case Kind::Rotate:
            transform->SetRotation(Quaternion::SlerpUnclamped(fromRotation, toRotation, e));
            break;
        case Kind::Scale:
            transform->SetLocalScale(Vector3::LerpUnclamped(fromVector, toVector, e));
            break;
        case Kind::Fade:
            alpha.set(alpha.target, fromValue + (toValue - fromValue) * e);
            break;
    }
}

}  // namespace engine
