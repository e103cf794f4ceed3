/*
 * Checks that sound, music and vibration choices reach the store and are applied again by a second
 * runtime. The inner block plays the first run: its end destroys the runtime and the store, so the
 * second run knows the choices only from the file and GameSettings::Apply.
 */
#include "game/services/GameSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/haptics/Haptics.h"
#include "engine/storage/IntStore.h"
#include "engine/storage/ScopedPlayerStore.h"

namespace fs = std::filesystem;

namespace {

// A constant level rather than a wave: no sample is zero by itself, so silence can only come from
// the mixer.
std::shared_ptr<const engine::SampleBuffer> Tone() {
    auto b = std::make_shared<engine::SampleBuffer>();
    b->frequency = engine::AudioSystem::kSampleRate;
    b->samples.assign(4800, 0.4f);
    return b;
}

// The choices are written to the store file, read back by the next run, and applied there:
// with sound off the mixer writes silence; with music off the music bus is silent.
TEST(GameSettings, ChoicesSurviveARestartAndAreHonoured) {
    const fs::path folder = fs::path(::testing::TempDir()) / "hs_game_settings";
    // A store left by an earlier run would break the check of a new player's defaults.
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        engine::Runtime rt;
        engine::ScopedPlayerStore store(engine::IntStore::Open(folder / "progress.db"));
        EXPECT_TRUE(GameSettings::sound() && GameSettings::music() && GameSettings::vibration())
            << "a new player hears and feels everything";
        GameSettings::SetSound(false);
        GameSettings::SetMusic(false);
        GameSettings::SetVibration(false);
        EXPECT_TRUE(rt.GetOrAdd<engine::AudioSystem>().mixer().muted()) << "applied at once";
    }
    engine::Runtime rt;
    engine::ScopedPlayerStore store(engine::IntStore::Open(folder / "progress.db"));
    GameSettings::Apply();
    engine::AudioMixer& mixer = rt.GetOrAdd<engine::AudioSystem>().mixer();
    EXPECT_FLOAT_EQ(mixer.musicVolume(), 0.0f);
    EXPECT_FALSE(rt.GetOrAdd<engine::Haptics>().enabled());
    mixer.Play(Tone(), {});
    // Filled with 1.0 so that zeros prove Render wrote them. The 512 values are 256 frames of two
    // channels.
    std::vector<float> out(512, 1.0f);
    mixer.Render(out.data(), out.size() / 2);
    for (float sample : out)
        ASSERT_EQ(sample, 0.0f);

    // The tone started while muted is heard from the next render on, so muting silences the output
    // without dropping what plays.
    GameSettings::SetSound(true);
    mixer.Render(out.data(), out.size() / 2);
    EXPECT_GT(out[0], 0.0f);
    fs::remove_all(folder);
}

}  // namespace
