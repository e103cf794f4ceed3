/*
 * Feeds the mixer's output to an SDL device through a pull callback, or advances the mixer from
 * EndFrame when no device is open, so whether device_ is zero decides which of the two moves
 * playback on.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem() : mixer_(kSampleRate) {}

AudioSystem::~AudioSystem() {
    // Closes the device before mixer_ is destroyed, since the callback renders from it.
    CloseDevice();
}

bool AudioSystem::OpenDevice() {
    if (device_ != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio output, playing silently: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = &AudioSystem::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no allowed changes, SDL converts to the hardware's format itself, so Callback can rely
    // on stereo floats at kSampleRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warning(std::string("audio: cannot open the output device, playing silently: ") +
                     SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioSystem::CloseDevice() {
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::Callback(void* self, uint8_t* stream, int bytes) {
    auto* system = static_cast<AudioSystem*>(self);
    // A stereo float frame takes 8 bytes, so 8192 bytes ask for 1024 frames.
    system->mixer_.Render(reinterpret_cast<float*>(stream), size_t(bytes) / (2 * sizeof(float)));
}

void AudioSystem::EndFrame() {
    if (device_ == 0)
        mixer_.AdvanceSeconds(Time::unscaledDeltaTime());
}

}  // namespace engine
