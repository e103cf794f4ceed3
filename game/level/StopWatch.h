#pragma once

// Unbounded elapsed-time counter advanced explicitly by its owner.
class StopWatch {
public:
    explicit StopWatch(float startTime = 0.0f, bool active = true);

    // Whether Tick advances the watch.
    bool IsActive;

    // Elapsed seconds.
    float Time() const { return _time; }

    void Tick(float val);
    // True once at least val seconds have passed; changes nothing (owners Reset themselves).
    bool Check(float val) const { return _time >= val; }
    void Reset() { _time = 0.0f; }

private:
    float _time;
};
