#pragma once

// Countdown advanced explicitly by its owner: it never reads the clock. Finished once the
// elapsed time reaches the cool-down; the last step may carry it past (no clamping).
class MyTimer {
public:
    explicit MyTimer(float coolDown, float startTime = 0.0f, bool active = true);

    // Seconds after which the timer counts as finished; may be +infinity.
    float CoolDown;
    // Whether Tick advances the timer.
    bool IsActive;

    // Elapsed seconds.
    float Time() const { return _time; }
    bool Finished() const { return _time >= CoolDown; }

    void Start() { IsActive = true; }
    void Stop() { IsActive = false; }
    // Adds val seconds while running and not yet finished.
    void Tick(float val);
    // Back to 0; a running timer keeps running.
    void Reset() { _time = 0.0f; }

private:
    float _time;
};
