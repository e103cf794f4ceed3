#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

/// Vibration of the device, where it has a motor. Silent until `OpenDevice` finds one (headless
/// runs, tests and most desktops have none); every pulse asked for while enabled is recorded all
/// the same, so tests see what a phone would have felt.
///
///     auto& haptics = Runtime::Current().GetOrAdd<Haptics>();
///     haptics.OpenDevice();            // windowed runs only
///     haptics.Play(0.6f, 0.08f);
class Haptics : public Subsystem {
public:
    struct Pulse {
        float strength;  ///< 0..1 of the motor's full force
        float seconds;   ///< length of the pulse
    };
    /// Longest pulse, seconds: a longer request is cut to it.
    static constexpr float kMaxPulseSeconds = 1.0f;
    /// Pulses kept in `played()`, newest last.
    static constexpr size_t kRecordedPulses = 64;

    Haptics();
    ~Haptics() override;

    /// Opens the first haptic device with a simple rumble; false (with an info line) when there
    /// is none. Opening an open device does nothing and returns true.
    bool OpenDevice();
    void CloseDevice();
    bool deviceOpen() const { return device_ != nullptr; }

    /// While disabled, pulses neither play nor count (the player's vibration switch).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    /// One pulse: `strength` clamped to 0..1, `seconds` to 0..kMaxPulseSeconds; nothing when
    /// disabled or when either is 0.
    void Play(float strength, float seconds);
    const std::vector<Pulse>& played() const { return played_; }

private:
    void* device_ = nullptr;  // SDL_Haptic, kept out of the header
    bool enabled_ = true;
    std::vector<Pulse> played_;
};

}  // namespace engine
