#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine {
namespace {

// Clips at the mixer rate keep the arithmetic in whole frames.
constexpr int kRate = 8000;

// With the default rate, one clip frame lasts one output frame, so `frames` is also the playing
// time in output frames.
std::shared_ptr<const SampleBuffer> Constant(float value, size_t frames, int rate = kRate) {
    auto b = std::make_shared<SampleBuffer>();
    b->frequency = rate;
    b->samples.assign(frames, value);
    return b;
}

// Sample i has the value i / 100, so a rendered value tells which clip frame it came from.
std::shared_ptr<const SampleBuffer> Ramp(size_t frames) {
    auto b = std::make_shared<SampleBuffer>();
    b->frequency = kRate;
    for (size_t i = 0; i < frames; ++i)
        b->samples.push_back(float(i) / 100.0f);
    return b;
}

// The voices' sum as rendered, before the mix gain (quiet mixes pass the limiter untouched).
std::vector<float> Render(AudioMixer& m, size_t frames) {
    std::vector<float> out(frames * 2, -9.0f);
    m.Render(out.data(), frames);
    for (float& s : out)
        s /= AudioMixer::kMixGain;
    return out;
}

TEST(AudioMixer, OneShotOverlapsALoop) {
    AudioMixer m(kRate);
    auto loop = m.Play(Constant(0.25f, 10), {1.0f, 1.0f, true});
    auto shot = m.Play(Constant(0.5f, 5), {0.5f, 1.0f, false});
    std::vector<float> out = Render(m, 8);
    for (size_t i = 0; i < 8; ++i) {
        // The loop adds 0.25 and the shot 0.5 at half volume, so they sum to 0.5 for the shot's
        // five frames. After that only the loop is left.
        float expected = i < 5 ? 0.5f : 0.25f;
        EXPECT_FLOAT_EQ(out[i * 2], expected) << i;
        EXPECT_FLOAT_EQ(out[i * 2 + 1], expected) << i;
    }
    EXPECT_TRUE(m.IsPlaying(loop));
    EXPECT_FALSE(m.IsPlaying(shot));
    EXPECT_EQ(m.voiceCount(), 1u);
}

TEST(AudioMixer, StopSilencesOnlyThatVoice) {
    AudioMixer m(kRate);
    auto a = m.Play(Constant(0.25f, 100), {});
    auto b = m.Play(Constant(0.5f, 100), {});
    m.Stop(a);
    m.Stop(a);      // stopping twice is harmless
    m.Stop(12345);  // so is an unknown voice
    EXPECT_FALSE(m.IsPlaying(a));
    EXPECT_TRUE(m.IsPlaying(b));
    EXPECT_FLOAT_EQ(Render(m, 1)[0], 0.5f);
}

TEST(AudioMixer, LoopWrapsAndOneShotEndsAfterItsLength) {
    AudioMixer m(kRate);
    auto loop = m.Play(Ramp(10), {1.0f, 1.0f, true});
    std::vector<float> out = Render(m, 25);
    for (size_t i = 0; i < 25; ++i)
        EXPECT_NEAR(out[i * 2], float(i % 10) / 100.0f, 1e-6) << i;
    // 25 frames over a 10-frame loop leave the position at frame 5.
    EXPECT_NEAR(m.Time(loop), 5.0 / kRate, 1e-9);

    auto shot = m.Play(Constant(1.0f, 100), {});
    m.Advance(99);
    EXPECT_TRUE(m.IsPlaying(shot));
    m.Advance(1);
    EXPECT_FALSE(m.IsPlaying(shot));
    // The handle of an ended voice can still be asked for its time and gives 0.
    EXPECT_EQ(m.Time(shot), 0.0);
    EXPECT_TRUE(m.IsPlaying(loop));
}

TEST(AudioMixer, AdvanceSecondsCarriesFractionsOfAFrame) {
    AudioMixer m(48000);
    auto v = m.Play(Constant(1.0f, 48000, 48000), {});  // one second
    // Each step is 800 frames, so 59 steps reach 47200 of 48000 and the 60th ends the clip.
    for (int i = 0; i < 59; ++i)
        m.AdvanceSeconds(1.0 / 60.0);
    EXPECT_TRUE(m.IsPlaying(v));
    m.AdvanceSeconds(1.0 / 60.0);
    EXPECT_FALSE(m.IsPlaying(v));
    // Tiny steps add up instead of being rounded away.
    auto w = m.Play(Constant(1.0f, 10, 48000), {});
    // 20 quarter frames make exactly 5 whole ones.
    for (int i = 0; i < 20; ++i)
        m.AdvanceSeconds(0.25 / 48000.0);
    EXPECT_NEAR(m.Time(w), 5.0 / 48000.0, 1e-9);
    m.AdvanceSeconds(-1.0);  // negative time is ignored
    EXPECT_TRUE(m.IsPlaying(w));
}

TEST(AudioMixer, PitchAndClipRateSetThePlaybackSpeed) {
    struct Row {
        int clipRate;
        float pitch;
        size_t framesToEnd;  // output frames until a 100-frame clip ends
    };
    // Length in output frames is 100 * mixer rate / (clip rate * pitch). The last row shows an
    // upper limit on pitch: at 9 the clip would end after 12 frames, but 34 is what a pitch of 3
    // gives, as 100 / 3 is rounded up.
    const Row rows[] = {{kRate, 1.0f, 100},    {kRate, 2.0f, 50},      {kRate, 0.5f, 200},
                        {2 * kRate, 1.0f, 50}, {kRate / 2, 1.0f, 200}, {kRate, 9.0f, 34}};
    for (const Row& r : rows) {
        AudioMixer m(kRate);
        auto v = m.Play(Constant(1.0f, 100, r.clipRate), {1.0f, r.pitch, false});
        m.Advance(r.framesToEnd - 1);
        EXPECT_TRUE(m.IsPlaying(v)) << r.clipRate << " " << r.pitch;
        m.Advance(1);
        EXPECT_FALSE(m.IsPlaying(v)) << r.clipRate << " " << r.pitch;
    }
    AudioMixer m(kRate);
    // A pitch of 0 freezes the voice without ending it, so it keeps its slot until the pitch is
    // raised.
    auto held = m.Play(Constant(1.0f, 10), {1.0f, 0.0f, false});
    m.Advance(1000);
    EXPECT_TRUE(m.IsPlaying(held));
    m.SetPitch(held, 1.0f);
    m.Advance(10);
    EXPECT_FALSE(m.IsPlaying(held));
}

TEST(AudioMixer, ResamplesByLinearInterpolation) {
    AudioMixer m(kRate);
    m.Play(Ramp(10), {1.0f, 0.5f, false});
    std::vector<float> out = Render(m, 6);
    // At half speed every second output frame falls midway between two clip frames, such as 0.005
    // between 0 and 0.01.
    const float expected[] = {0.0f, 0.005f, 0.01f, 0.015f, 0.02f, 0.025f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(out[i * 2], expected[i], 1e-6) << i;
}

TEST(AudioMixer, StereoClipsKeepTheirChannels) {
    auto b = std::make_shared<SampleBuffer>();
    b->channels = 2;
    b->frequency = kRate;
    // Samples are interleaved, so these four make two stereo frames.
    b->samples = {0.25f, -0.5f, 0.25f, -0.5f};
    AudioMixer m(kRate);
    m.Play(b, {});
    std::vector<float> out = Render(m, 3);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_FLOAT_EQ(out[4], 0.0f);  // ended after two frames: silence, not stale samples
    EXPECT_FLOAT_EQ(out[5], 0.0f);
}

TEST(AudioMixer, VolumesScale) {
    AudioMixer m(kRate);
    auto v = m.Play(Constant(0.5f, 100), {});
    m.SetVolume(v, 0.5f);
    EXPECT_FLOAT_EQ(Render(m, 1)[0], 0.25f);
    m.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(Render(m, 1)[0], 0.125f);
}

// Twelve full-scale square waves in phase, then a quiet one alone: nothing reaches the
// ceiling, the loud part stays loud (limited, not silenced) and the quiet voice comes back to
// its own level once the limiter has recovered.
TEST(AudioMixer, LimiterKeepsALoudMixBelowFullScaleAndRecovers) {
    AudioMixer m(kRate);
    auto square = std::make_shared<SampleBuffer>();
    square->frequency = kRate;
    for (size_t i = 0; i < size_t(kRate) / 2; ++i)
        square->samples.push_back((i / 20) % 2 == 0 ? 1.0f : -1.0f);
    for (int i = 0; i < 12; ++i)
        m.Play(square, {});
    m.Play(Constant(0.1f, size_t(kRate) * 2), {});
    std::vector<float> loud(size_t(kRate) / 2 * 2);
    m.Render(loud.data(), size_t(kRate) / 2);
    float peak = 0.0f;
    for (float s : loud)
        peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, AudioMixer::kCeiling);
    EXPECT_GT(peak, 0.8f * AudioMixer::kCeiling);

    std::vector<float> after(size_t(kRate) * 2);
    m.Render(after.data(), size_t(kRate));
    EXPECT_LT(after[0], 0.1f * AudioMixer::kMixGain * 0.5f);  // still turned down at first
    EXPECT_NEAR(after.back(), 0.1f * AudioMixer::kMixGain, 1e-4f);
}

TEST(AudioMixer, EmptyClipsEndAtOnce) {
    AudioMixer m(kRate);
    // `Play` still returns a handle for an empty clip, but no voice stands behind it. Looping must
    // not keep a clip without frames alive.
    EXPECT_FALSE(m.IsPlaying(m.Play(nullptr, {})));
    EXPECT_FALSE(m.IsPlaying(m.Play(Constant(1.0f, 0), {1.0f, 1.0f, true})));
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(AudioMixer, FullMixerReplacesTheOldestOneShot) {
    // With three slots the third one-shot finds the mixer full. The loop is older than `first` but
    // is spared.
    AudioMixer m(kRate, 3);
    auto loop = m.Play(Constant(0.1f, 10), {1.0f, 1.0f, true});
    auto first = m.Play(Constant(0.1f, 100), {});
    auto second = m.Play(Constant(0.1f, 100), {});
    auto third = m.Play(Constant(0.1f, 100), {});
    EXPECT_TRUE(m.IsPlaying(loop));
    EXPECT_FALSE(m.IsPlaying(first));
    EXPECT_TRUE(m.IsPlaying(second));
    EXPECT_TRUE(m.IsPlaying(third));
    EXPECT_EQ(m.voiceCount(), 3u);
}

TEST(AudioMixer, MutedWritesSilenceWhileVoicesMoveOn) {
    AudioMixer m(kRate);
    auto loop = m.Play(Constant(0.5f, 10), {1.0f, 1.0f, true, true});
    auto shot = m.Play(Constant(0.5f, 40), {});
    m.SetMuted(true);
    for (float sample : Render(m, 30))
        EXPECT_EQ(sample, 0.0f);
    EXPECT_TRUE(m.IsPlaying(loop));
    EXPECT_DOUBLE_EQ(m.Time(shot), 30.0 / kRate);
    m.SetMuted(false);
    EXPECT_GT(Render(m, 4)[0], 0.0f);
}

// The music bus: its own volume, and pushed down while an effect sounds. The effect here is a
// silent clip at full volume, so the output is the music alone.
TEST(AudioMixer, MusicHasItsOwnVolumeAndStepsBackUnderEffects) {
    const size_t second = kRate;
    AudioMixer m(kRate);
    m.Play(Constant(0.2f, 100), {1.0f, 1.0f, true, true});
    const float alone = Render(m, 64)[0];
    ASSERT_GT(alone, 0.0f);

    m.Play(Constant(0.0f, second), {});
    // In device-sized blocks: the ducking follows the voices block by block.
    for (size_t frames = 0; frames < second / 4; frames += 256)
        Render(m, 256);  // the ducking has come down
    EXPECT_NEAR(Render(m, 8)[0] / alone, AudioMixer::kDuckGain, 0.02f);
    for (size_t frames = 0; frames < 3 * second; frames += 256)
        Render(m, 256);  // the effect ended and the music came back up
    EXPECT_NEAR(Render(m, 8)[0] / alone, 1.0f, 0.05f);

    m.SetMusicVolume(0.0f);
    auto effect = m.Play(Constant(0.3f, 100), {});
    std::vector<float> out = Render(m, 8);
    AudioMixer effectsOnly(kRate);
    effectsOnly.Play(Constant(0.3f, 100), {});
    EXPECT_EQ(out, Render(effectsOnly, 8)) << "music off leaves the effects as they are";
    EXPECT_TRUE(m.IsPlaying(effect));
}

TEST(AudioMixer, RejectsImpossibleSettings) {
    EXPECT_THROW(AudioMixer(100), std::invalid_argument);
    EXPECT_THROW(AudioMixer(48000, 0), std::invalid_argument);
}

}  // namespace
}  // namespace engine
