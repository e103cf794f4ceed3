/*
 * Counts the level's breakables down and turns each loss into progress events. Awake fills
 * _breakables and subscribes HandleDestroyed, which removes the reported object, works out the
 * fraction against the starting count and raises, in this order, the game event, the hint, the
 * progress and the completion.
 */
#include "game/destruction/BreakableRecorder.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "game/destruction/BreakableObject.h"
#include "game/level/GameEvent.h"
#include "game/level/Level.h"

namespace Quillfence::Environment {

HS_DEFINE(BreakableRecorder, "BreakableRecorder") {
    c.Field("_onBreakableDestroyed", &BreakableRecorder::_onBreakableDestroyed)
        .Field("_hintPercentage", &BreakableRecorder::_hintPercentage)
        .Method("HandleDestroyed", &BreakableRecorder::HandleDestroyed)
        .Method("RegisterEmpty", &BreakableRecorder::RegisterEmpty)
        .Method("HandleKickEmpty", &BreakableRecorder::HandleKickEmpty);
}

void BreakableRecorder::Awake() {
    const std::vector<BreakableObject*> found = FindObjectsOfType<BreakableObject>();
    _breakables.assign(found.begin(), found.end());
    _breakableOnStart = static_cast<int32_t>(found.size());
    for (BreakableObject* breakable : found) {
        if (breakable->IgnoreRecorder()) {
            continue;
        }
        breakable->OnDestroyed.AddListener(this, &BreakableRecorder::HandleDestroyed);
    }
}

void BreakableRecorder::Start() {
    GameMeta::Level::CurrentLevel->StartGameEvent.Add(this, [this] { _gameIsStarted = true; });
}

void BreakableRecorder::HandleDestroyed(BreakableObject* obj) {
    const auto it = std::find_if(_breakables.begin(), _breakables.end(),
                                 [obj](const engine::Ref<BreakableObject>& b) { return b == obj; });
    if (obj == nullptr || it == _breakables.end()) {
        return;
    }
    // Erased before anything is raised, so the fraction includes this loss and a repeated report
    // finds no entry.
    _breakables.erase(it);
    if (_onBreakableDestroyed) {
        _onBreakableDestroyed->Raise();
    }
    // With 20 found and 1 left this is 1 - 1/20 = 0.95, inside the default hint window that opens
    // at 0.9. The divisor is at least 1, since the object was on the list.
    const float fraction =
        1.0f - static_cast<float>(_breakables.size()) / static_cast<float>(_breakableOnStart);
    // The upper bound shuts out the last break: the fraction is then exactly 1 and front() would
    // read an empty list.
    if (_hintPercentage <= fraction && fraction < 1.0f && !OnEnableHint.empty()) {
        OnEnableHint.Invoke(_breakables.front().get());
    }
    OnBroke.Invoke(fraction);
    if (_breakables.empty()) {
        OnBrokeAll.Invoke();
    }
}

void BreakableRecorder::RegisterEmpty(int32_t count) {
    (void)count;
}

void BreakableRecorder::HandleKickEmpty() {}

}  // namespace Quillfence::Environment
