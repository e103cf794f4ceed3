#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

// Paper confetti over the win card: a burst from behind the card's top that rains down over
// and around it, each piece turning (its width swings) and fading out at the end. Runs on
// unscaled time from each enable.
class WinConfetti : public engine::Behaviour {
    HS_OBJECT(WinConfetti, engine::Behaviour)

    void OnEnable() override;
    void Update() override;

    // Pieces still in the air.
    size_t flying() const;

private:
    struct Piece {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::UiImage> image;
        engine::Vector2 position;
        engine::Vector2 velocity;
        engine::Color color;
        float spin = 0.0f;   // turns per second of the width swing
        float phase = 0.0f;  // turns
        float age = 0.0f;
        float life = 0.0f;
    };
    void Burst();
    void Place(Piece& piece) const;

    // Pieces per burst, 1..400.
    int _count = 110;
    // Seconds a piece lives, the last fifth fading.
    float _lifeSeconds = 3.2f;
    // Where the burst starts, in canvas units from this rectangle's centre, and its spread.
    engine::Vector2 _origin{0.0f, 380.0f};
    engine::Vector2 _spread{420.0f, 60.0f};
    // Launch speed range, canvas units per second, and the fall's acceleration.
    float _minSpeed = 700.0f;
    float _maxSpeed = 1500.0f;
    float _gravity = 1500.0f;
    // Fraction of the velocity kept per second: paper slows fast in the air.
    float _drag = 0.25f;
    engine::Vector2 _pieceSize{34.0f, 20.0f};
    std::vector<engine::Color> _colors;

    std::vector<Piece> _pieces;
    std::minstd_rand _random{20};
};
