/*
 * Drives voices in the runtime's mixer by id: one main voice in `main_`, where 0 means none, and a
 * list of one-shots that each keep their own volume scale. Setters store the value first and then
 * push it to the live voices, so a value set without a runtime still counts at the next Play. The
 * mixer does not report back when a voice ends, so `main_` may name a finished voice and one-shot
 * ids stay listed until they are pruned or Stop clears them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace engine {

HS_DEFINE(AudioSource, "AudioSource") {
    c.Field("_clip", &AudioSource::clip_)
        .Field("_playOnAwake", &AudioSource::playOnAwake_)
        .Field("_loop", &AudioSource::loop_)
        .Field("_volume", &AudioSource::volume_)
        .Field("_pitch", &AudioSource::pitch_)
        .Field("_mute", &AudioSource::mute_)
        .Field("_music", &AudioSource::music_)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("SetVolume", &AudioSource::SetVolume)
        .Method("SetMute", &AudioSource::SetMute)
        .Method("PlayOneShot",
                static_cast<void (AudioSource::*)(AudioClip*)>(&AudioSource::PlayOneShot));
}

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

AudioMixer* AudioSource::Mixer() const {
    if (!Runtime::exists())
        return nullptr;
    return &Runtime::Current().GetOrAdd<AudioSystem>().mixer();
}

void AudioSource::SetClip(AudioClip* clip) {
    if (clip == clip_.get())
        return;
    if (main_ != 0) {
        if (AudioMixer* m = Mixer())
            m->Stop(main_);
        // Cleared even without a mixer, so that later setters and time() do not address a voice of
        // the old clip.
        main_ = 0;
    }
    clip_.Reset(clip);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioMixer* m = main_ != 0 ? Mixer() : nullptr)
        m->SetLoop(main_, loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioMixer* m = Mixer();
    if (m == nullptr)
        return;
    if (main_ != 0)
        m->SetVolume(main_, Gain(1.0f));
    // The scale is applied again for each one-shot: at volume 0.5, one started at scale 0.5 gets
    // 0.25.
    for (const OneShot& s : oneShots_)
        m->SetVolume(s.id, Gain(s.volumeScale));
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    // Pushes new gains to the voices: Gain gives 0 while muted, and `volume_` keeps its value for
    // unmuting.
    SetVolume(volume_);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.0f, 3.0f);
    AudioMixer* m = Mixer();
    if (m == nullptr)
        return;
    if (main_ != 0)
        m->SetPitch(main_, pitch_);
    for (const OneShot& s : oneShots_)
        m->SetPitch(s.id, pitch_);
}

void AudioSource::Play() {
    AudioMixer* m = Mixer();
    if (m == nullptr)
        return;
    if (main_ != 0)
        m->Stop(main_);
    // Reset before the checks, so a Play without a clip or on an inactive source still ends the
    // previous sound.
    main_ = 0;
    if (!clip_ || !isActiveAndEnabled())
        return;
    // The pitch is clamped again because a value loaded through the registered field bypasses
    // SetPitch; a loaded 5 plays at 3.
    main_ = m->Play(clip_->data(), {Gain(1.0f), std::clamp(pitch_, 0.0f, 3.0f), loop_, music_});
}

void AudioSource::PlayOneShot(AudioClip* clip) {
    PlayOneShot(clip, 1.0f);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    AudioMixer* m = Mixer();
    if (m == nullptr || !IsAlive(clip) || !isActiveAndEnabled())
        return;
    PruneOneShots();
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    // The music flag is left at its default of false, so a one-shot counts as an effect even on a
    // music source.
    oneShots_.push_back(
        {m->Play(clip->data(), {Gain(scale), std::clamp(pitch_, 0.0f, 3.0f), false}), scale});
}

void AudioSource::Stop() {
    AudioMixer* m = Mixer();
    if (m != nullptr) {
        if (main_ != 0)
            m->Stop(main_);
        for (const OneShot& s : oneShots_)
            m->Stop(s.id);
    }
    main_ = 0;
    oneShots_.clear();
}

void AudioSource::PruneOneShots() const {
    AudioMixer* m = Mixer();
    if (m == nullptr)
        return;
    std::erase_if(oneShots_, [m](const OneShot& s) { return !m->IsPlaying(s.id); });
}

bool AudioSource::isPlaying() const {
    AudioMixer* m = Mixer();
    if (m == nullptr)
        return false;
    if (main_ != 0 && m->IsPlaying(main_))
        return true;
    PruneOneShots();
    return !oneShots_.empty();
}

float AudioSource::time() const {
    AudioMixer* m = main_ != 0 ? Mixer() : nullptr;
    return m ? float(m->Time(main_)) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake_)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
