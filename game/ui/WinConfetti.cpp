/*
 * Launches a pool of child UI pieces on enable and moves them by hand until their time runs out.
 * OnEnable calls Burst, which grows the pool if needed and gives the pieces in use a new start;
 * Update then steps the living ones and passes them to Place, which writes place, width and alpha
 * to the UI components. Age below life marks a piece as living, and Update, Place and flying all
 * rely on that test. Spent pieces are hidden, not destroyed, so a later burst can reuse them.
 */
#include "game/ui/WinConfetti.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

HS_DEFINE(WinConfetti, "WinConfetti") {
    c.Field("_count", &WinConfetti::_count)
        .Field("_lifeSeconds", &WinConfetti::_lifeSeconds)
        .Field("_origin", &WinConfetti::_origin)
        .Field("_spread", &WinConfetti::_spread)
        .Field("_minSpeed", &WinConfetti::_minSpeed)
        .Field("_maxSpeed", &WinConfetti::_maxSpeed)
        .Field("_gravity", &WinConfetti::_gravity)
        .Field("_drag", &WinConfetti::_drag)
        .Field("_pieceSize", &WinConfetti::_pieceSize)
        .Field("_colors", &WinConfetti::_colors);
}

namespace {
constexpr int kMaxPieces = 400;
// Launch directions around straight up, degrees either side.
constexpr float kConeDegrees = 70.0f;
}  // namespace

void WinConfetti::OnEnable() {
    Burst();
}

size_t WinConfetti::flying() const {
    return static_cast<size_t>(std::count_if(_pieces.begin(), _pieces.end(),
                                             [](const Piece& p) { return p.age < p.life; }));
}

void WinConfetti::Burst() {
    const int count = std::clamp(_count, 1, kMaxPieces);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The pool grows but doesn't shrink: a second burst of 110 creates nothing, one of 150 adds
    // 40.
    while (static_cast<int>(_pieces.size()) < count) {
        engine::GameObject* go =
            engine::GameObject::Create("Confetti" + std::to_string(_pieces.size()));
        go->transform()->SetParent(transform(), false);
        Piece piece;
        piece.rect.Reset(go->AddComponent<engine::RectTransform>());
        piece.image.Reset(go->AddComponent<engine::UiImage>());
        piece.image->SetRaycastTarget(false);
        _pieces.push_back(piece);
    }
    for (size_t i = 0; i < _pieces.size(); ++i) {
        Piece& p = _pieces[i];
        const bool used = static_cast<int>(i) < count;
        if (p.rect)
            p.rect->gameObject()->SetActive(used);
        // Equal age and life make Update skip a surplus piece and flying leave it out.
        if (!used) {
            p.age = p.life = 0.0f;
            continue;
        }
        p.position = {_origin.x + (unit(_random) * 2.0f - 1.0f) * _spread.x,
                      _origin.y + (unit(_random) * 2.0f - 1.0f) * _spread.y};
        // Pieces leave away from the middle, so that the card is ringed as well as covered.
        const float side = (p.position.x - _origin.x) / std::max(_spread.x, 1.0f);
        // Zero degrees is straight up. A piece starting at the right edge has side 1 and leaves at
        // 14 to 70 degrees; one from the middle leaves at -28 to 28.
        const float angle = (side * 0.6f + (unit(_random) * 2.0f - 1.0f) * 0.4f) * kConeDegrees *
                            engine::Mathf::Deg2Rad;
        // A maximum below the minimum gives a range of 0, so pieces leave at _minSpeed.
        const float speed = _minSpeed + unit(_random) * std::max(0.0f, _maxSpeed - _minSpeed);
        p.velocity = {std::sin(angle) * speed, std::cos(angle) * speed};
        p.spin = 0.8f + unit(_random) * 1.7f;
        p.phase = unit(_random);
        p.age = 0.0f;
        p.life = _lifeSeconds * (0.75f + 0.25f * unit(_random));
        p.color = _colors.empty() ? engine::Color{1.0f, 0.8f, 0.2f, 1.0f}
                                  : _colors[static_cast<size_t>(i % _colors.size())];
        if (p.rect) {
            p.rect->SetAnchorMin({0.5f, 0.5f});
            p.rect->SetAnchorMax({0.5f, 0.5f});
            p.rect->SetPivot({0.5f, 0.5f});
        }
        Place(p);
    }
}

void WinConfetti::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    for (Piece& p : _pieces) {
        if (p.age >= p.life)
            continue;
        p.age += dt;
        // The power makes the slowdown independent of frame rate: with _drag 0.25, half a second
        // keeps half the velocity, however many frames it took.
        p.velocity *= std::pow(std::clamp(_drag, 0.0f, 1.0f), dt);
        p.velocity.y -= _gravity * dt;
        p.position += p.velocity * dt;
        p.phase += p.spin * dt;
        Place(p);
    }
}

void WinConfetti::Place(Piece& p) const {
    if (!p.rect || !p.image)
        return;
    if (p.age >= p.life) {
        p.rect->gameObject()->SetActive(false);
        return;
    }
    // A turning strip of paper shows its full width, then its edge.
    const float swing = std::fabs(std::cos(p.phase * 2.0f * engine::Mathf::PI));
    p.rect->SetSizeDelta({_pieceSize.x * (0.15f + 0.85f * swing), _pieceSize.y});
    p.rect->SetAnchoredPosition(p.position);
    // With a life of 3.2 the fade starts at 2.56, and at 2.88 half the alpha is left.
    const float fadeFrom = p.life * 0.8f;
    engine::Color color = p.color;
    if (p.age > fadeFrom)
        color.a *= std::clamp(1.0f - (p.age - fadeFrom) / (p.life - fadeFrom), 0.0f, 1.0f);
    p.image->SetColor(color);
}
