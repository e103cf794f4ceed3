#pragma once
#include <algorithm>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;

/// Plays clips into the runtime's AudioSystem: one main sound (Play, with loop, volume and
/// pitch) plus any number of overlapping one-shots. Sounds are not positional. Disabling the
/// component or deactivating its object stops everything; enabling it again replays the clip
/// when `playOnAwake` is set.
class AudioSource : public Component {
    HS_OBJECT(AudioSource, Component)

    AudioSource();
    ~AudioSource() override;

    AudioClip* clip() const { return clip_.get(); }
    /// Changing the clip stops the main sound (one-shots go on).
    void SetClip(AudioClip* clip);
    bool loop() const { return loop_; }
    /// Applies to the main sound at once.
    void SetLoop(bool loop);
    /// Linear gain, clamped to 0..1; applies to everything playing.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    /// Playback rate factor, clamped to 0..3; applies to everything playing.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool mute() const { return mute_; }
    /// Silences without stopping: playback positions go on.
    void SetMute(bool mute);
    bool music() const { return music_; }
    /// Puts the main sound on the mixer's music bus (takes effect at the next Play).
    void SetMusic(bool music) { music_ = music; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Restarts the main sound from the beginning of the clip. Without a clip, or while the
    /// component is not active and enabled, nothing plays.
    void Play();
    /// Plays `clip` once over whatever this source plays, at `volumeScale` (0..1) times the
    /// source's volume; `clip` null plays nothing.
    void PlayOneShot(AudioClip* clip);
    void PlayOneShot(AudioClip* clip, float volumeScale);
    /// Stops the main sound and every one-shot.
    void Stop();
    /// True while the main sound or a one-shot is playing.
    bool isPlaying() const;
    /// Seconds into the main sound; 0 when it is not playing.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        AudioMixer::VoiceId id;
        float volumeScale;
    };
    AudioMixer* Mixer() const;
    /// Voice gain; loaded volumes outside 0..1 count as clamped.
    float Gain(float scale) const { return mute_ ? 0.0f : std::clamp(volume_, 0.0f, 1.0f) * scale; }
    void PruneOneShots() const;

    Ref<AudioClip> clip_;
    bool playOnAwake_ = true;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    bool music_ = false;

    AudioMixer::VoiceId main_ = 0;
    mutable std::vector<OneShot> oneShots_;
};

}  // namespace engine
