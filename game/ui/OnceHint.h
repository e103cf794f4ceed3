#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

// A tip shown once per player: the first time the player comes within `_radius` of one of the
// places it is about, its panel shows for `_showTime` seconds, and the store remembers it so
// that no later level shows it again.
class OnceHint : public engine::Behaviour {
    HS_OBJECT(OnceHint, engine::Behaviour)

    void Start() override;
    void Update() override;

private:
    void Show();

    engine::Ref<engine::Transform> _player;
    std::vector<engine::Ref<engine::Transform>> _places;
    float _radius = 2.0f;    // metres, measured on the floor plane
    float _showTime = 4.0f;  // seconds
    std::string _key;        // store key set to 1 once the tip has been shown
    engine::Ref<engine::GameObject> _panel;
    bool _done = false;
    float _timeLeft = 0.0f;
};
