#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace UIHandling {

// Points the player at an off-screen target: the arrow sits on the canvas border, inset by
// a margin, where the line from the centre toward the target crosses it.
class TargetIndicator : public engine::Behaviour {
    HS_OBJECT(TargetIndicator, engine::Behaviour)

    engine::Transform* Target() const { return _target.get(); }
    void SetTarget(engine::Transform* target) { _target.Reset(target); }

    void Start() override;
    void Update() override;

private:
    // The designer places both graphics inactive: they are flipped, not set.
    void ToggleGraphic();
    engine::Vector3 OutOfRangeindicatorPosition(const engine::Vector3& indicatorPosition) const;
    engine::Vector3 RotationOutOfSightTargetindicator(
        const engine::Vector3& indicatorPosition) const;

    engine::Ref<engine::Transform> _target;
    float _outOfSightOffset = 45.0f;  // canvas units
    engine::Ref<engine::GameObject> _avatar;
    engine::Ref<engine::GameObject> _pivot;
    engine::Ref<engine::RectTransform> _canvasRect;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::RectTransform> _rectTransform;
    bool _enabledIndicator = false;
};

}  // namespace UIHandling
