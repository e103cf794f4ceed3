#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

// Slides one HUD element in from the mirrored side and out again. The slides run on unscaled
// time so they also move while the game is paused.
class UICounterHandler : public engine::Behaviour {
    HS_OBJECT(UICounterHandler, engine::Behaviour)

    // Flips at the end of every completed slide (a slide in ends after its hold time).
    bool IsShowed() const { return _isShowed; }

    void Start() override;
    // Slides in and holds.
    void OnCollectableInteract();
    // Stops any slide and slides out from the shown place.
    void OnCollectableHide();

private:
    engine::Routine Slide(bool show);

    float _switchTime = 0.5f;  // seconds per slide
    float _duration = 5.0f;    // seconds held after sliding in
    engine::Ref<engine::RectTransform> _rect;
    float _timer = 0.0f;
    engine::Vector2 _onPosition;
    engine::Vector2 _offPosition;
    bool _isShowed = false;
};
