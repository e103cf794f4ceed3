/*
 * Drives the rumble of the first SDL haptic device that supports it and logs the pulses requested.
 * A non-null device_ also means that this object holds one SDL haptic subsystem reference, which
 * CloseDevice gives back. Play works with or without a device, since recording comes before the
 * device check.
 */
#include "engine/haptics/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

Haptics::Haptics() = default;

Haptics::~Haptics() {
    CloseDevice();
}

bool Haptics::OpenDevice() {
    if (device_ != nullptr)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("haptics: no vibration: ") + SDL_GetError());
        return false;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (haptic == nullptr)
            continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            device_ = haptic;
            return true;
        }
        SDL_HapticClose(haptic);
    }
    Log::Info("haptics: no device that vibrates");
    // Gives back the reference taken above; device_ is still null here, so CloseDevice would not
    // do it.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return false;
}

void Haptics::CloseDevice() {
    if (device_ == nullptr)
        return;
    SDL_HapticClose(static_cast<SDL_Haptic*>(device_));
    device_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void Haptics::Play(float strength, float seconds) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    seconds = std::clamp(seconds, 0.0f, kMaxPulseSeconds);
    if (!enabled_ || strength == 0.0f || seconds == 0.0f)
        return;
    // Drops the oldest pulse first, so played_ never grows past kRecordedPulses.
    if (played_.size() == kRecordedPulses)
        played_.erase(played_.begin());
    played_.push_back({strength, seconds});
    if (device_ != nullptr) {
        // SDL takes whole milliseconds: 0.25 s becomes 250.
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(device_), strength,
                             static_cast<Uint32>(seconds * 1000.0f));
    }
}

}  // namespace engine
