#pragma once

#include <cstdint>
#include <functional>

#include "engine/animation/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Quillfence::UIHandling {

// The end of a level: the win panel with continue, or the lose panel with retry, each with the
// level's damage score. Opens at most once per level.
class FinalUI : public engine::Behaviour {
    HS_OBJECT(FinalUI, engine::Behaviour)

    // The level is being played (from the first touch until a panel opens).
    bool levelGo = false;
    // Seconds played while levelGo, and the same rounded to whole seconds (halves to even).
    float timerLevel = 0.0f;
    int32_t timeLev = 0;

    void Start() override;
    void Update() override;

    // Replace the button's whole click list with `action`.
    void SetContinueAction(std::function<void()> action);
    void SetRetryAction(std::function<void()> action);
    void ShowWin();
    void ShowLoose();

private:
    // False when a panel is already open.
    bool OpenPanel(const engine::Ref<engine::Text>& damageLabel,
                   const engine::Ref<engine::GameObject>& panel);

    engine::Ref<engine::Button> _retryButton;
    engine::Ref<engine::Button> _continueButton;
    engine::Ref<engine::GameObject> _winImage;
    engine::Ref<engine::GameObject> _loseImage;
    engine::Ref<engine::Animation> _sliderAnim;
    engine::Ref<engine::Text> _winDamageLbl;
    engine::Ref<engine::Text> _looseDamageLbl;
};

}  // namespace Quillfence::UIHandling
