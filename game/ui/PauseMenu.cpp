/*
 * Wires the buttons to its own methods and keeps the game frozen while the panel is open by
 * writing a time scale of 0 every frame. Open and Resume are the two ways in and out, and _open
 * makes a repeated call of either do nothing. The switches live in GameSettings, not here: a
 * toggle writes the opposite value there, and ShowChoices reads all three back into the labels.
 */
#include "game/ui/PauseMenu.h"

#include <string>

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "game/level/Level.h"
#include "game/services/AdsManager.h"
#include "game/services/GameSettings.h"

HS_DEFINE(PauseMenu, "PauseMenu") {
    c.Field("_pauseButton", &PauseMenu::_pauseButton)
        .Field("_panel", &PauseMenu::_panel)
        .Field("_resumeButton", &PauseMenu::_resumeButton)
        .Field("_soundButton", &PauseMenu::_soundButton)
        .Field("_musicButton", &PauseMenu::_musicButton)
        .Field("_vibrationButton", &PauseMenu::_vibrationButton)
        .Field("_soundLabel", &PauseMenu::_soundLabel)
        .Field("_musicLabel", &PauseMenu::_musicLabel)
        .Field("_vibrationLabel", &PauseMenu::_vibrationLabel)
        .Method("Open", &PauseMenu::Open)
        .Method("Resume", &PauseMenu::Resume)
        .Method("ToggleSound", &PauseMenu::ToggleSound)
        .Method("ToggleMusic", &PauseMenu::ToggleMusic)
        .Method("ToggleVibration", &PauseMenu::ToggleVibration);
}

namespace {
// Takes a member function pointer, so one helper serves all five buttons, and an unset button is
// passed over.
void OnClick(const engine::Ref<engine::Button>& button, void (PauseMenu::*action)(),
             PauseMenu* menu) {
    if (button)
        button->onClick().AddListener(menu, action);
}

void Label(const engine::Ref<engine::Text>& label, const char* what, bool on) {
    if (label)
        label->SetText(std::string(what) + (on ? "  ON" : "  OFF"));
}
}  // namespace

void PauseMenu::Start() {
    // The choices of the last run hold from the first frame.
    GameSettings::Apply();
    // Focus losses from before this point are taken as the baseline, so they do not open the panel
    // on the first frame.
    _focusLosses = engine::Application::focusLosses();
    OnClick(_pauseButton, &PauseMenu::Open, this);
    OnClick(_resumeButton, &PauseMenu::Resume, this);
    OnClick(_soundButton, &PauseMenu::ToggleSound, this);
    OnClick(_musicButton, &PauseMenu::ToggleMusic, this);
    OnClick(_vibrationButton, &PauseMenu::ToggleVibration, this);
    if (_panel)
        _panel->SetActive(false);
    ShowChoices();
}

void PauseMenu::Update() {
    const int64_t losses = engine::Application::focusLosses();
    if (losses != _focusLosses) {
        // The count is stored even when Open refuses, so one loss makes one attempt and is not
        // retried later.
        _focusLosses = losses;
        Open();
    }
    // Whatever gave time back meanwhile (a slow-motion end, a closing ad), the panel holds it.
    if (_open)
        engine::Time::SetTimeScale(0.0f);
}

void PauseMenu::OnDestroy() {
    // The next scene must not start frozen by a panel that went with this one.
    Resume();
}

void PauseMenu::Open() {
    // Without a current level nothing stands against opening; with one, its end or HeroIsNoised
    // does.
    const Quillfence::GameMeta::Level* level = Quillfence::GameMeta::Level::CurrentLevel.get();
    if (_open || (level != nullptr && (level->IsGameEnded() || level->HeroIsNoised())))
        return;
    _open = true;
    if (_panel)
        _panel->SetActive(true);
    ShowChoices();
    engine::Time::SetTimeScale(0.0f);
}

void PauseMenu::Resume() {
    // OnDestroy calls this too: a panel that was already closed leaves the time scale as others
    // set it.
    if (!_open)
        return;
    _open = false;
    if (_panel)
        _panel->SetActive(false);
    // An ad holds game time itself and gives it back when it closes.
    if (!AdsManager::AdCoversGame())
        engine::Time::SetTimeScale(1.0f);
}

void PauseMenu::ToggleSound() {
    GameSettings::SetSound(!GameSettings::sound());
    ShowChoices();
}

void PauseMenu::ToggleMusic() {
    GameSettings::SetMusic(!GameSettings::music());
    ShowChoices();
}

void PauseMenu::ToggleVibration() {
    GameSettings::SetVibration(!GameSettings::vibration());
    ShowChoices();
}

void PauseMenu::ShowChoices() {
    Label(_soundLabel, "SOUND", GameSettings::sound());
    Label(_musicLabel, "MUSIC", GameSettings::music());
    Label(_vibrationLabel, "VIBRATION", GameSettings::vibration());
}
