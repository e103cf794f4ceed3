/*
 * Plays the two footstep loops on an AudioSource and checks the clip, the flags and the play
 * position that result. One fixture wires up the source and both clips, and the test then walks
 * through start, repeat, switch, stop and restart, so each block relies on the state the one
 * before it left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/player/FootstepAudio.h"

namespace {

// 32000 samples at 8000 a second give four seconds for one channel, so a loop does not run out in
// the half second (30 frames of 1/60 s) the test plays it.
std::unique_ptr<engine::AudioClip> Tone(const std::string& name) {
    engine::SampleBuffer samples;
    samples.frequency = 8000;
    samples.samples.assign(8000 * 4, 0.1f);
    return engine::AudioClip::Create(name, std::move(samples));
}

struct Footsteps {
    Footsteps() { steps.SetClips(floorClip.get(), stairClip.get()); }

    // Members are built in this order, so the runtime exists before the game object is created.
    engine::Runtime rt;
    std::unique_ptr<engine::AudioClip> floorClip = Tone("floor");
    std::unique_ptr<engine::AudioClip> stairClip = Tone("stairs");
    engine::AudioSource* source =
        engine::GameObject::Create("Feet")->AddComponent<engine::AudioSource>();
    FootstepAudio steps{source};
};

}  // namespace

TEST(FootstepAudioTest, EachLoopStartsOnceAndSwitchingRestartsTheOther) {
    Footsteps f;

    f.steps.PlaySteps();
    EXPECT_EQ(f.source->clip(), f.floorClip.get());
    EXPECT_TRUE(f.steps.isSteps);
    EXPECT_FALSE(f.steps.isStairSteps);
    f.rt.StepFrames(30, 1.0f / 60.0f);
    const float into = f.source->time();
    ASSERT_GT(into, 0.0f);
    // Asked again while it plays: it goes on rather than starting over.
    f.steps.PlaySteps();
    EXPECT_GE(f.source->time(), into);

    f.steps.PlayStairSteps();
    EXPECT_EQ(f.source->clip(), f.stairClip.get());
    EXPECT_TRUE(f.steps.isStairSteps);
    EXPECT_FALSE(f.steps.isSteps);
    EXPECT_LT(f.source->time(), into);

    f.steps.Stop();
    EXPECT_FALSE(f.source->isPlaying());
    EXPECT_FALSE(f.steps.isSteps);
    EXPECT_FALSE(f.steps.isStairSteps);
    // After a stop either loop starts again.
    f.steps.PlayStairSteps();
    EXPECT_TRUE(f.source->isPlaying());
}
