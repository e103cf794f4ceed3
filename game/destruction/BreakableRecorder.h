#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class BreakableObject;
namespace New_Logic::Events {
class GameEvent;
}

namespace Quillfence::Environment {

// The level's registry of counted breakables: found at creation, counted down as they die.
// Reports the progress fraction, offers a hint near the end and tells when all are broken.
class BreakableRecorder final : public engine::Behaviour {
    HS_OBJECT(BreakableRecorder, engine::Behaviour)

    // No recorded breakable is left; fires at most once.
    engine::Event<> OnBrokeAll;
    // Every recorded destruction, with 1 - remaining / found.
    engine::Event<float> OnBroke;
    // Inside the hint window, with the earliest-found breakable still standing.
    engine::Event<BreakableObject*> OnEnableHint;

    void Awake() override;
    void Start() override;

    // One recorded breakable died. An object that is not (or no longer) on the list changes
    // nothing, so a second report of the same death cannot end the level twice.
    void HandleDestroyed(BreakableObject* obj);
    // Hooks for contact breakables: they never change the count.
    void RegisterEmpty(int32_t count);
    void HandleKickEmpty();

private:
    engine::Ref<New_Logic::Events::GameEvent> _onBreakableDestroyed;
    // Start of the hint window as a fraction 0..1.
    float _hintPercentage = 0.9f;
    std::vector<engine::Ref<BreakableObject>> _breakables;
    int32_t _breakableOnStart = 0;
    bool _gameIsStarted = false;
};

}  // namespace Quillfence::Environment
