#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/SampleBuffer.h"

namespace engine {

/// Sums playing voices into interleaved stereo float output. Thread-safe: the audio device
/// thread renders while the main thread starts and stops voices. Without a device the owner
/// calls `Advance` so that playback positions (and so "is playing") follow game frames.
/// The sum is scaled by `kMixGain` for headroom, then a peak limiter keeps every sample within
/// `kCeiling`: it turns the gain down at once on a louder frame and lets it recover over
/// `kReleaseSeconds`, so a pile of voices is quieter instead of clipped.
class AudioMixer {
public:
    using VoiceId = uint64_t;  ///< 0 is never a voice

    /// Linear gain on the summed voices before the limiter (about -3 dB).
    static constexpr float kMixGain = 0.7f;
    /// Largest magnitude the limiter lets through (about -1 dB below full scale).
    static constexpr float kCeiling = 0.89f;
    /// Seconds for the limiter's gain to come most of the way (1 - 1/e) back to 1.
    static constexpr float kReleaseSeconds = 0.15f;

    struct VoiceSettings {
        float volume = 1.0f;  ///< linear gain, >= 0
        float pitch = 1.0f;   ///< playback rate factor, 0..3 (0 holds the voice in place)
        bool loop = false;    ///< wrap to the start instead of ending
        bool music = false;   ///< on the music bus: its own gain, ducked under the effects
    };

    /// `sampleRate`: output frames per second, 8000..192000. `maxVoices`: voices mixed at once,
    /// >= 1; a voice started beyond it replaces the oldest one (preferring non-looping ones).
    explicit AudioMixer(int sampleRate = 48000, size_t maxVoices = 64);

    int sampleRate() const { return sampleRate_; }

    /// Starts `clip` from its beginning. A null or empty clip yields a voice that has already
    /// ended.
    VoiceId Play(std::shared_ptr<const SampleBuffer> clip, const VoiceSettings& settings);
    void Stop(VoiceId id);
    bool IsPlaying(VoiceId id) const;
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);
    /// Seconds into the voice's clip; 0 for ended voices.
    double Time(VoiceId id) const;
    size_t voiceCount() const;

    /// Linear gain on the whole mix, 0..1.
    float masterVolume() const;
    void SetMasterVolume(float volume);

    /// While set every voice is silent (positions still move on): the output is all zeros.
    bool muted() const;
    void SetMuted(bool muted);
    /// Linear gain of the music bus, 0..1 (0 silences the music only).
    float musicVolume() const;
    void SetMusicVolume(float volume);
    /// Music gain, 0..1, while any effect voice plays: the music steps back under effects.
    static constexpr float kDuckGain = 0.5f;
    /// Seconds for the ducking to come most of the way (1 - 1/e) down, and back up.
    static constexpr float kDuckAttackSeconds = 0.04f;
    static constexpr float kDuckReleaseSeconds = 0.5f;
    /// The ducking's gain on the music bus now: kDuckGain..1, 1 when no effect plays.
    float duckGain() const;

    /// Writes `frames` stereo frames (2 floats each, within -kCeiling..kCeiling) and moves the
    /// voices on.
    void Render(float* out, size_t frames);
    /// Moves the voices on by `frames` output frames without producing samples.
    void Advance(size_t frames);
    /// Moves on by `seconds`, carrying fractions of a frame to the next call.
    void AdvanceSeconds(double seconds);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const SampleBuffer> clip;
        VoiceSettings settings;
        double position = 0.0;  // frames into the clip
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    double Step(const Voice& v) const;
    /// The voice's gain after mute, the music bus and its ducking.
    float VoiceGain(const VoiceSettings& settings) const;
    /// Moves the ducking towards its target for `frames` output frames.
    void UpdateDucking(size_t frames);
    /// Moves a voice on by `step` clip frames; false once it has ended.
    static bool Move(Voice& v, double step);
    void RemoveEnded();

    mutable std::mutex mutex_;
    int sampleRate_;
    size_t maxVoices_;
    float masterVolume_ = 1.0f;
    VoiceId nextId_ = 1;
    double pendingFrames_ = 0.0;
    bool muted_ = false;
    float musicVolume_ = 1.0f;
    float duckGain_ = 1.0f;
    /// Limiter gain now (0..1] and its recovery per output frame.
    float limiterGain_ = 1.0f;
    float releasePerFrame_;
    std::vector<Voice> voices_;
};

}  // namespace engine
