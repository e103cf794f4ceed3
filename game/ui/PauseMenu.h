#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The pause button and its panel: sound, music and vibration switches and resume. Game time
// stands still while the panel is open; it opens by itself when the window loses the focus.
// Once the level has ended the end card has the say: the panel no longer opens.
class PauseMenu : public engine::Behaviour {
    HS_OBJECT(PauseMenu, engine::Behaviour)

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool isOpen() const { return _open; }
    void Open();
    void Resume();
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();

private:
    void ShowChoices();

    engine::Ref<engine::Button> _pauseButton;
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Button> _resumeButton;
    engine::Ref<engine::Button> _soundButton;
    engine::Ref<engine::Button> _musicButton;
    engine::Ref<engine::Button> _vibrationButton;
    engine::Ref<engine::Text> _soundLabel;
    engine::Ref<engine::Text> _musicLabel;
    engine::Ref<engine::Text> _vibrationLabel;

    bool _open = false;
    int64_t _focusLosses = 0;
};
