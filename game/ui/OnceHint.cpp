/*
 * Hides the panel at the start, checks the player against the listed places until one is near,
 * then stores the key and counts down until the panel is hidden again.
 */
#include "game/ui/OnceHint.h"

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerStore.h"

HS_DEFINE(OnceHint, "OnceHint") {
    c.Field("_player", &OnceHint::_player)
        .Field("_places", &OnceHint::_places)
        .Field("_radius", &OnceHint::_radius)
        .Field("_showTime", &OnceHint::_showTime)
        .Field("_key", &OnceHint::_key)
        .Field("_panel", &OnceHint::_panel);
}

void OnceHint::Start() {
    if (_panel)
        _panel->SetActive(false);
    // Without a key the tip could not be remembered, so it would nag in every level.
    _done = _key.empty() || engine::PlayerStore::GetInt(_key) != 0;
}

void OnceHint::Update() {
    if (_timeLeft > 0.0f) {
        _timeLeft -= engine::Time::deltaTime();
        if (_timeLeft <= 0.0f && _panel)
            _panel->SetActive(false);
        return;
    }
    if (_done || !_player || !_player->gameObject()->activeInHierarchy())
        return;
    const engine::Vector3 at = _player->position();
    for (const auto& place : _places) {
        if (!place)
            continue;
        const engine::Vector3 p = place->position();
        // Height is left out, and squares are compared to spare a root: with a radius of 2,
        // offsets of 1 and 1.5 give 3.25, which is within 4.
        const float dx = p.x - at.x;
        const float dz = p.z - at.z;
        if (dx * dx + dz * dz <= _radius * _radius) {
            Show();
            return;
        }
    }
}

void OnceHint::Show() {
    // The tip counts as shown even when there is no panel, so a missing panel also ends the
    // search.
    _done = true;
    engine::PlayerStore::SetInt(_key, 1);
    if (!_panel)
        return;
    _panel->SetActive(true);
    _timeLeft = _showTime;
}
