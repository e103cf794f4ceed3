/*
 * Runs a repeating countdown that switches the level's outlines on. Awake collects the outlines
 * and builds the timer, HandleStartGame opens the gate, and Update ticks until the timer has
 * finished, lights the outlines and begins the next round. HandleDestroyed, StopTimer and
 * StartTimer steer the same timer from outside.
 */
#include "game/destruction/BreakableOutliner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "game/destruction/MyOutline.h"
#include "game/level/Level.h"

namespace New_Logic::Destroying {

HS_DEFINE(BreakableOutliner, "BreakableOutliner") {
    c.Field("_outlineDelay", &BreakableOutliner::_outlineDelay)
        .Method("HandleDestroyed", &BreakableOutliner::HandleDestroyed)
        .Method("StopTimer", &BreakableOutliner::StopTimer)
        .Method("StartTimer", &BreakableOutliner::StartTimer);
}

void BreakableOutliner::Awake() {
    _outlines.clear();
    // The list is taken once, so outlines created later are not part of the hint.
    for (MyOutline* outline : engine::Object::FindObjectsOfType<MyOutline>(true)) {
        _outlines.emplace_back(outline);
    }
    _timer = MyTimer(_outlineDelay, engine::Time::time(), true);
}

// CurrentLevel has to be set by the time this runs, as it is dereferenced here.
void BreakableOutliner::Start() {
    Quillfence::GameMeta::Level::CurrentLevel->StartGameEvent.Add(
        this, &BreakableOutliner::HandleStartGame);
}

void BreakableOutliner::HandleStartGame() {
    engine::Log::Info("Game Started");
    _isGameStarted = true;
    _timer.Reset();
}

void BreakableOutliner::Update() {
    if (!_isGameStarted) {
        return;
    }
    // The frame whose tick completes the delay still returns here; the outlines come on in the
    // next Update.
    if (!_timer.Finished()) {
        _timer.Tick(engine::Time::deltaTime());
        return;
    }
    // Outlines deleted since (with their furniture) are skipped.
    for (const engine::Ref<MyOutline>& outline : _outlines) {
        // An outline whose own object is switched off is left alone here, whereas SetAll reaches
        // it too.
        if (outline && outline->gameObject()->activeSelf()) {
            outline->SetActiveOutline(true);
        }
    }
    _timer.Reset();
    _timer.Start();
}

void BreakableOutliner::HandleDestroyed() {
    SetAll(false);
    _timer.Stop();
    _timer.Reset();
    _timer.Start();
}

void BreakableOutliner::StopTimer() {
    _timer.Stop();
    SetAll(false);
}

void BreakableOutliner::StartTimer() {
    _timer.Start();
}

void BreakableOutliner::SetAll(bool active) {
    for (const engine::Ref<MyOutline>& outline : _outlines) {
        if (outline) {
            outline->SetActiveOutline(active);
        }
    }
}

}  // namespace New_Logic::Destroying
