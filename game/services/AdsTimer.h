#pragma once

#include "engine/core/Behaviour.h"

// Play time since app start or the last dismissed interstitial; opens the interstitial gate
// after 30 seconds. One timer (tagged "Timer") survives for the app run.
class AdsTimer : public engine::Behaviour {
    HS_OBJECT(AdsTimer, engine::Behaviour)

    // Seconds between interstitials.
    static constexpr float kInterval = 30.0f;

    // Seconds of play counted so far.
    static float Timer;
    // The gate: Timer has reached kInterval.
    static bool Finished;

    void Start() override;
    void Update() override;

    // Back to a fresh app run's state (nothing counted, the gate closed), for tools that play
    // several runs in one process.
    static void ResetForNewRun();

    // Adds `val` seconds while the gate is closed.
    void Tick(float val);
    void Reset();
};
