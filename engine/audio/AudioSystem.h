#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Subsystem.h"

namespace engine {

/// The audio output of the runtime. Silent until `OpenDevice` succeeds: then SDL pulls the mix
/// on its audio thread. While silent (headless runs, tests, no audio device) the mixer is moved
/// on by each frame's unscaled time at the end of the frame, so playback state and one-shot
/// timing match a real device without producing sound.
///
///     auto& audio = Runtime::Current().GetOrAdd<AudioSystem>();
///     audio.OpenDevice();  // windowed runs only
class AudioSystem : public Subsystem {
public:
    /// Output frames per second.
    static constexpr int kSampleRate = 48000;
    /// Output buffer of the device in frames (about 21 ms at 48 kHz): latency against underruns.
    static constexpr int kDeviceBufferFrames = 1024;

    AudioSystem();
    ~AudioSystem() override;

    AudioMixer& mixer() { return mixer_; }
    /// Opens the default output device; false (with a warning in the log) when there is none,
    /// and the system stays silent. Opening an open device does nothing and returns true.
    bool OpenDevice();
    void CloseDevice();
    bool deviceOpen() const { return device_ != 0; }

    void EndFrame() override;

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    AudioMixer mixer_;
    uint32_t device_ = 0;
};

}  // namespace engine
