/*
 * Counts play time in static members, so the count does not depend on one timer object and
 * AdsManager can read and zero it directly.
 */
#include "game/services/AdsTimer.h"

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "game/level/GameLayers.h"

float AdsTimer::Timer = 0.0f;
bool AdsTimer::Finished = false;

HS_DEFINE(AdsTimer, "AdsTimer") {
    c.Method("Tick", &AdsTimer::Tick).Method("Reset", &AdsTimer::Reset);
}

void AdsTimer::Start() {
    // A timer placed in every level scene: the first one stays, later copies remove themselves.
    if (engine::GameObject::FindGameObjectsWithTag(GameTags::Timer).size() == 1) {
        DontDestroyOnLoad(gameObject());
    } else {
        Destroy(gameObject());
    }
}

void AdsTimer::Update() {
    if (!Finished) {
        Timer += engine::Time::deltaTime();
    }
    // Worked out anew each frame, so setting Timer to zero is enough to close the gate at the next
    // update.
    Finished = Timer >= kInterval;
}

void AdsTimer::Tick(float val) {
    if (!Finished) {
        Timer += val;
    }
}

void AdsTimer::ResetForNewRun() {
    Timer = 0.0f;
    Finished = false;
}

void AdsTimer::Reset() {
    Timer = 0.0f;
}
