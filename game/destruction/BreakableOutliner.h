#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "game/level/MyTimer.h"

class MyOutline;

namespace New_Logic::Destroying {

// The idle hint: once the game has started, every outline of the level comes on after a delay
// without breaking, and its pulse restarts after every further delay. The level's designers
// switch the outlines off and hold or restart the delay.
class BreakableOutliner : public engine::Behaviour {
    HS_OBJECT(BreakableOutliner, engine::Behaviour)

    bool IsGameStarted() const { return _isGameStarted; }
    const MyTimer& Timer() const { return _timer; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // All outlines off; the delay starts again from zero.
    void HandleDestroyed();
    // Holds the delay with all outlines off.
    void StopTimer();
    // Runs the delay on from where it was held.
    void StartTimer();

private:
    void HandleStartGame();
    void SetAll(bool active);

    // The delay before the outlines come on, seconds.
    float _outlineDelay = 2.0f;
    MyTimer _timer{0.0f};
    std::vector<engine::Ref<MyOutline>> _outlines;
    bool _isGameStarted = false;
};

}  // namespace New_Logic::Destroying
