/*
 * Mixes playing voices into interleaved stereo, resampling each clip to the output rate, lowering
 * music while effects sound and limiting the peaks. Play adds a voice and returns an id for the
 * later calls; Render, or Advance when no sound is wanted, moves the voices on and drops those
 * that ended. Public methods lock mutex_, while the private helpers expect the caller to hold it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

// releasePerFrame_ is the share of the remaining distance the limiter gain recovers in one frame;
// after kReleaseSeconds about 63% of a cut is undone.
AudioMixer::AudioMixer(int sampleRate, size_t maxVoices)
    : sampleRate_(sampleRate),
      maxVoices_(maxVoices),
      releasePerFrame_(1.0f - std::exp(-1.0f / (kReleaseSeconds * float(sampleRate)))) {
    if (sampleRate < 8000 || sampleRate > 192000) {
        throw std::invalid_argument("AudioMixer: sample rate " + std::to_string(sampleRate) +
                                    " is outside 8000..192000");
    }
    if (maxVoices == 0)
        throw std::invalid_argument("AudioMixer: maxVoices must be at least 1");
}

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const SampleBuffer> clip,
                                     const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    VoiceId id = nextId_++;
    // An unplayable clip still uses up an id, which then counts as not playing. Refusing empty
    // clips here keeps Render's sample indexes and Move's fmod valid.
    if (!clip || clip->frames() == 0 || clip->frequency <= 0)
        return id;
    if (voices_.size() >= maxVoices_) {
        // Voices are kept in start order: steal the oldest one-shot, else the oldest loop.
        auto victim = std::find_if(voices_.begin(), voices_.end(),
                                   [](const Voice& v) { return !v.settings.loop; });
        // Falling back to begin() is valid because maxVoices_ is at least 1, so a full list isn't
        // empty.
        voices_.erase(victim != voices_.end() ? victim : voices_.begin());
    }
    Voice v{id, std::move(clip), settings, 0.0};
    v.settings.volume = std::max(0.0f, v.settings.volume);
    // Pitch can't be negative, so positions only move forward; at 0 a voice stays in the list and
    // holds its place.
    v.settings.pitch = std::clamp(v.settings.pitch, 0.0f, 3.0f);
    voices_.push_back(std::move(v));
    return id;
}

// The pointer is good only while the lock is held and voices_ is unchanged.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (Voice& v : voices_) {
        if (v.id == id)
            return &v;
    }
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    return const_cast<AudioMixer*>(this)->Find(id);
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id))
        v->settings.volume = std::max(0.0f, volume);
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id))
        v->settings.pitch = std::clamp(pitch, 0.0f, 3.0f);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id))
        v->settings.loop = loop;
}

double AudioMixer::Time(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    // Position counts clip frames, so this is time within the clip whatever the pitch: frame 22050
    // of a 44100 Hz clip is 0.5 s.
    return v ? v->position / v->clip->frequency : 0.0;
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioMixer::muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void AudioMixer::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

float AudioMixer::musicVolume() const {
    std::lock_guard lock(mutex_);
    return musicVolume_;
}

void AudioMixer::SetMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::duckGain() const {
    std::lock_guard lock(mutex_);
    return duckGain_;
}

// Muting only zeroes the gain; voices keep moving and ending as usual.
float AudioMixer::VoiceGain(const VoiceSettings& settings) const {
    if (muted_)
        return 0.0f;
    return settings.music ? settings.volume * musicVolume_ * duckGain_ : settings.volume;
}

void AudioMixer::UpdateDucking(size_t frames) {
    // An effect counts while it is audible at all; a silenced one does not push the music down.
    const bool effects = std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) {
        return !v.settings.music && v.settings.volume > 0.01f;
    });
    const float target = effects ? kDuckGain : 1.0f;
    const float seconds = target < duckGain_ ? kDuckAttackSeconds : kDuckReleaseSeconds;
    // The exponential makes the fade independent of block size: two blocks of 512 frames move the
    // gain as far as one of 1024 with the same target.
    const float k = 1.0f - std::exp(-float(frames) / (seconds * float(sampleRate_)));
    duckGain_ += (target - duckGain_) * k;
}

// Clip frames per output frame: a 22050 Hz clip at 44100 Hz output and pitch 1 advances by 0.5.
double AudioMixer::Step(const Voice& v) const {
    return double(v.clip->frequency) / sampleRate_ * v.settings.pitch;
}

bool AudioMixer::Move(Voice& v, double step) {
    v.position += step;
    const double length = double(v.clip->frames());
    if (v.position < length)
        return true;
    if (!v.settings.loop)
        return false;
    // Keeps the overshoot so loops stay in time: with length 100, position 101.5 becomes 1.5. fmod
    // also copes with Advance jumping over several rounds at once.
    v.position = std::fmod(v.position, length);
    return true;
}

void AudioMixer::RemoveEnded() {
    // Ended voices are marked with a null clip and erased here, after the loops over voices_,
    // since erasing inside them would invalidate the iteration.
    std::erase_if(voices_, [](const Voice& v) { return v.clip == nullptr; });
}

void AudioMixer::Render(float* out, size_t frames) {
    std::lock_guard lock(mutex_);
    std::fill(out, out + frames * 2, 0.0f);
    UpdateDucking(frames);
    for (Voice& v : voices_) {
        const SampleBuffer& clip = *v.clip;
        const size_t length = clip.frames();
        const int channels = clip.channels;
        const double step = Step(v);
        const float gain = VoiceGain(v.settings);
        for (size_t i = 0; i < frames; ++i) {
            // Play and Move keep the position below the length, so `a` is a valid frame. Position
            // 10.25 blends 75% of frame 10 with 25% of frame 11; past the last frame, a loop
            // blends into frame 0 and a one-shot repeats its last frame.
            size_t a = size_t(v.position);
            size_t b = a + 1;
            if (b >= length)
                b = v.settings.loop ? 0 : a;
            float t = float(v.position - double(a));
            float left = clip.samples[a * channels] +
                         (clip.samples[b * channels] - clip.samples[a * channels]) * t;
            float right = left;
            if (channels == 2) {
                right = clip.samples[a * 2 + 1] +
                        (clip.samples[b * 2 + 1] - clip.samples[a * 2 + 1]) * t;
            }
            out[i * 2] += left * gain;
            out[i * 2 + 1] += right * gain;
            if (!Move(v, step)) {
                v.clip = nullptr;  // ended: dropped below
                break;
            }
        }
    }
    RemoveEnded();
    const float gain = masterVolume_ * kMixGain;
    for (size_t i = 0; i < frames; ++i) {
        float& left = out[i * 2];
        float& right = out[i * 2 + 1];
        left *= gain;
        right *= gain;
        // Recover towards 1, but never above what keeps this frame under the ceiling.
        limiterGain_ += (1.0f - limiterGain_) * releasePerFrame_;
        // The gain drops at once but recovers slowly, and both sides share it, so limiting doesn't
        // shift the stereo balance.
        const float peak = std::max(std::fabs(left), std::fabs(right));
        if (peak * limiterGain_ > kCeiling)
            limiterGain_ = kCeiling / peak;
        // The clamp only catches what rounding left over.
        left = std::clamp(left * limiterGain_, -kCeiling, kCeiling);
        right = std::clamp(right * limiterGain_, -kCeiling, kCeiling);
    }
}

void AudioMixer::Advance(size_t frames) {
    std::lock_guard lock(mutex_);
    UpdateDucking(frames);
    for (Voice& v : voices_) {
        // One jump of `frames` steps lands where Render would have, apart from rounding.
        if (!Move(v, Step(v) * double(frames)))
            v.clip = nullptr;
    }
    RemoveEnded();
}

void AudioMixer::AdvanceSeconds(double seconds) {
    size_t whole;
    {
        std::lock_guard lock(mutex_);
        // The fraction of a frame is carried over: at 44100 Hz, calls of 1/64 s are worth 689.0625
        // frames, so starting from zero, fifteen advance by 689 and the sixteenth by 690.
        pendingFrames_ += std::max(0.0, seconds) * sampleRate_;
        whole = size_t(pendingFrames_);
        pendingFrames_ -= double(whole);
    }
    // Advance locks mutex_ itself, so the block above must have released it.
    Advance(whole);
}

}  // namespace engine
