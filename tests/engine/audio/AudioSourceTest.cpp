/*
 * Steps a Runtime by frames and checks what an AudioSource does through three views: its own
 * isPlaying and time, the mixer's voice count, and the level of the first rendered sample. The
 * source owns at most one main voice, started by Play, while PlayOneShot adds voices beside it.
 * The later tests leave the component and load clips from files, directly and through the
 * AssetDatabase, and open an output device. Clips of constant value let the expected output be
 * written as a plain sum of value times volume.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Ten such frames play out the one-second clip and three play out the 0.3-second shot, so the step
// counts below land exactly on the ends of clips.
constexpr float kFrame = 0.1f;  // 4800 mixer frames: whole numbers all the way

// Every sample has the same value, so a rendered level does not depend on how far a voice has got.
// The length is rounded down to whole samples.
std::unique_ptr<AudioClip> ConstantClip(const char* name, float seconds, float value = 0.5f) {
    SampleBuffer b;
    b.frequency = AudioSystem::kSampleRate;
    b.samples.assign(size_t(seconds * b.frequency), value);
    return AudioClip::Create(name, std::move(b));
}

// Member order matters. The runtime is built first, so it exists when the constructor body creates
// the object, and the clips are destroyed before it, while the source may still refer to one.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        go = GameObject::Create("Speaker");
        source = go->AddComponent<AudioSource>();
    }
    // Fetched through GetOrAdd, so a test need not set up the audio system before it looks at the
    // mixer.
    AudioMixer& mixer() { return rt.GetOrAdd<AudioSystem>().mixer(); }
    // The voices' sum, before the mix gain.
    float RenderFirstSample() {
        // One frame is a left and a right sample, hence two floats. Rendering moves the voices on
        // by that frame, so this is not a pure query: each call shifts playback by one sample.
        float out[2];
        mixer().Render(out, 1);
        return out[0] / AudioMixer::kMixGain;
    }

    Runtime rt;
    GameObject* go;
    AudioSource* source;
    std::unique_ptr<AudioClip> second = ConstantClip("second", 1.0f);
    std::unique_ptr<AudioClip> shot = ConstantClip("shot", 0.3f, 0.25f);
};

TEST_F(AudioSourceTest, PlayRunsForTheClipLengthInFrameTime) {
    source->SetClip(second.get());
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Five frames of 0.1 s reach 0.5 s. Four more reach 0.9 s, still inside the clip, and the
    // tenth ends it.
    rt.StepFrames(5, kFrame);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    rt.StepFrames(4, kFrame);
    EXPECT_TRUE(source->isPlaying());
    rt.Step(kFrame);
    EXPECT_FALSE(source->isPlaying());
    // Once its voice has ended the source reports zero, not the length of the clip.
    EXPECT_EQ(source->time(), 0.0f);
    // Playing again restarts from the beginning; a paused game does not pause sound.
    source->Play();
    // With game time frozen the three frames still move the sound by 0.3 s, so playback follows
    // unscaled frame time.
    Time::SetTimeScale(0.0f);
    rt.StepFrames(3, kFrame);
    EXPECT_NEAR(source->time(), 0.3f, 1e-4);
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    // A second Play replaces the running main voice. If it only added one, there would be two
    // here.
    EXPECT_EQ(mixer().voiceCount(), 1u);
}

TEST_F(AudioSourceTest, LoopingClipWrapsUntilStopped) {
    source->SetClip(second.get());
    source->SetLoop(true);
    source->Play();
    // 25 frames are 2.5 s: two whole passes of the one-second clip and half of a third, which is
    // why time reads 0.5.
    rt.StepFrames(25, kFrame);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    // The change reaches the voice already playing. Half a second of the pass is left, so five
    // more frames finish it.
    source->SetLoop(false);  // the running sound ends at the end of this pass
    rt.StepFrames(5, kFrame);
    EXPECT_FALSE(source->isPlaying());
    source->SetLoop(true);
    source->Play();
    // Stop ends a looping voice at once, without waiting for a frame or for the end of the pass.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, OneShotsOverlapTheMainSoundAndEachOther) {
    source->SetClip(second.get());
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(shot.get());
    source->PlayOneShot(shot.get(), 0.5f);
    EXPECT_EQ(mixer().voiceCount(), 3u);
    // The volume given to PlayOneShot scales that voice alone: 0.25 * 0.5 gives the last term,
    // 0.125.
    EXPECT_FLOAT_EQ(RenderFirstSample(), 0.5f + 0.25f + 0.125f);
    rt.StepFrames(3, kFrame);
    EXPECT_EQ(mixer().voiceCount(), 1u);  // the one-shots ended, the loop goes on
    EXPECT_TRUE(source->isPlaying());

    // A one-shot alone counts as playing; Play and a clip change leave one-shots alone.
    source->Stop();
    source->PlayOneShot(shot.get());
    EXPECT_TRUE(source->isPlaying());
    // Play brings the count to two. Taking the clip away then ends the main voice, so the one
    // voice counted next is the one-shot.
    source->Play();
    source->SetClip(nullptr);
    EXPECT_EQ(mixer().voiceCount(), 1u);
    EXPECT_TRUE(source->isPlaying());
    rt.StepFrames(3, kFrame);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // no clip: nothing
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeMuteAndPitchApplyToWhatIsPlaying) {
    source->SetClip(second.get());
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(shot.get());
    source->SetVolume(0.5f);
    // The source volume also reaches one-shots already sounding: 0.5 * 0.5 for the clip plus 0.25
    // * 0.5 for the shot.
    EXPECT_FLOAT_EQ(RenderFirstSample(), 0.25f + 0.125f);
    // Volume is clamped to 1, so 7 is stored as 1 and the level after unmuting is the full 0.5 +
    // 0.25.
    source->SetVolume(7.0f);
    EXPECT_EQ(source->volume(), 1.0f);
    // Muting silences the output but keeps the voices, so they can be heard again without another
    // Play.
    source->SetMute(true);
    EXPECT_EQ(RenderFirstSample(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    source->SetMute(false);
    EXPECT_FLOAT_EQ(RenderFirstSample(), 0.75f);

    source->Stop();
    source->SetLoop(false);
    // At double pitch the one-second clip lasts half a second, which is five frames.
    source->SetPitch(2.0f);
    source->Play();
    rt.StepFrames(5, kFrame);
    EXPECT_FALSE(source->isPlaying());
    // A negative pitch is stored as 0; there is no reverse playback.
    source->SetPitch(-1.0f);
    EXPECT_EQ(source->pitch(), 0.0f);
}

TEST_F(AudioSourceTest, ActivationStopsAndPlayOnAwakeRestarts) {
    source->SetClip(second.get());
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(shot.get());
    // Deactivating the object ends both the loop and the one-shot. Disabling just the component,
    // further down, stops the sound too.
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 0u);
    source->Play();  // not while inactive
    source->PlayOneShot(shot.get());
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);  // play on awake is on by default
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // Set while the component is disabled, because enabling it is what would start the clip.
    source->SetPlayOnAwake(false);
    source->SetEnabled(true);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    Object::DestroyImmediate(go);
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, AVoiceOutlivesItsDestroyedClip) {
    source->SetClip(second.get());
    source->Play();
    // The source's reference now reads null, yet the voice plays on, because the mixer works from
    // a shared sample buffer and not from the clip.
    second.reset();
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(RenderFirstSample(), 0.5f);
}

// Goes through the class registry by name, with no direct setter calls, so renaming a registered
// field or method breaks this test.
TEST_F(AudioSourceTest, SceneFilesSetFieldsAndCallMethods) {
    const ClassInfo* info = ClassRegistry::Find("AudioSource");
    ASSERT_NE(info, nullptr);
    GameObject* loaded = GameObject::Create("Loaded");
    // Inactive while the fields are filled in, so that activation sees the finished settings.
    loaded->SetActive(false);
    auto* s = static_cast<AudioSource*>(loaded->AddComponent(*info));
    // Field setters take the address that SelfOf returns, while method calls below take the object
    // pointer itself. The two must not be swapped.
    void* self = info->SelfOf(s);
    info->FindField("_clip")->assign(self, Value::MakeRef(second.get()));
    info->FindField("_loop")->assign(self, Value(true));
    info->FindField("_volume")->assign(self, Value(0.5));
    info->FindField("_pitch")->assign(self, Value(1.0));
    info->FindField("_mute")->assign(self, Value(false));
    info->FindField("_playOnAwake")->assign(self, Value(false));
    loaded->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
    info->FindMethod("Play")->call(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->loop());
    // The clip's value 0.5 times the assigned volume 0.5.
    EXPECT_FLOAT_EQ(RenderFirstSample(), 0.25f);
    // A method argument is passed as a pointer to a Value, and null stands for no argument.
    Value shotRef = Value::MakeRef(shot.get());
    info->FindMethod("PlayOneShot")->call(s, &shotRef);
    EXPECT_EQ(mixer().voiceCount(), 2u);
    info->FindMethod("Stop")->call(s, nullptr);
    EXPECT_FALSE(s->isPlaying());
}

// Gives each test its own folder, named after the test so that tests do not see each other's
// files, and removes it afterwards.
class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("hs_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Binary mode keeps the bytes as given. The parent folder must exist already, since a stream
    // does not create one.
    std::string Write(const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    std::filesystem::path dir;
};

TEST_F(AudioFiles, LoadsRecipesAndWavFilesByExtension) {
    auto recipe = AudioClip::Load(Write("wood.sound.json", R"({"sampleRate": 8000,
        "layers": [{"type": "noise", "duration": 0.25}]})"));
    EXPECT_EQ(recipe->name(), "wood");
    EXPECT_EQ(recipe->frequency(), 8000);
    // 8000 samples a second for 0.25 s.
    EXPECT_EQ(recipe->samples(), 2000u);
    EXPECT_FLOAT_EQ(recipe->length(), 0.25f);

    // The explicit length is needed because the data contains zero bytes; without it the string
    // would end at the first of them.
    std::string wav(
        "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x40\x1f\0\0\0\x7d\0\0\x04\0\x10\0data\x08\0\0\0"
        "\0\x40\0\xc0\0\x40\0\xc0",
        52);
    auto clip = AudioClip::Load(Write("step.wav", wav));
    EXPECT_EQ(clip->name(), "step");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 2u);
}

TEST_F(AudioFiles, ARecipeLoadedAgainSharesItsSamplesAndAnEditedOneRendersAnew) {
    const std::string recipe =
        R"({"sampleRate": 8000, "layers": [{"type": "noise", "duration": 0.1}]})";
    auto first = AudioClip::Load(Write("a.sound.json", recipe));
    auto again = AudioClip::Load(Write("b.sound.json", recipe));
    EXPECT_EQ(again->name(), "b");
    // Two paths with equal text give the same data, so sharing goes by the recipe's content. Each
    // clip still has a name of its own.
    EXPECT_EQ(first->data(), again->data());
    auto edited = AudioClip::Load(Write("a.sound.json", R"({"sampleRate": 8000,
        "layers": [{"type": "noise", "duration": 0.2}]})"));
    EXPECT_NE(edited->data(), first->data());
    EXPECT_EQ(edited->samples(), 1600u);
}

TEST_F(AudioFiles, LoadErrorsNameTheFile) {
    std::string bad = Write("bad.sound.json", R"({"layers": [{"type": "hum", "duration": 1}]})");
    // Three ways to fail: an unknown layer type, an unsupported extension and a file that does not
    // exist.
    for (const std::string& path : {bad, Write("notes.txt", "x"), (dir / "missing.wav").string()}) {
        try {
            AudioClip::Load(path);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& e) {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the path.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        }
    }
}

TEST_F(AudioFiles, TheAssetDatabaseLoadsSoundAssets) {
    Runtime rt;
    std::filesystem::create_directories(dir / "sounds");
    Write("sounds/hit.sound.json", R"({"layers": [{"type": "noise", "duration": 0.5}]})");
    Write("sounds/bad.sound.json", R"({"layers": [{"type": "noise"}]})");
    Write("sounds/broken.wav", "RIFF");
    auto& db = AssetDatabase::Current();
    // Asset paths are relative to this root, and the errors below name them that way, unlike
    // AudioClip::Load, which repeats the full path it was given.
    db.SetRoot(dir);
    AudioClip* hit = db.Load<AudioClip>("sounds/hit.sound.json");
    EXPECT_EQ(hit->name(), "hit");
    EXPECT_FLOAT_EQ(hit->length(), 0.5f);
    EXPECT_EQ(db.Load<AudioClip>("sounds/hit.sound.json"), hit);  // loaded once
    struct Case {
        const char* path;
        const char* message;
    };
    for (const Case& c :
         {Case{"sounds/bad.sound.json", "sounds/bad.sound.json: layers[0].duration: missing"},
          Case{"sounds/broken.wav", "sounds/broken.wav: not a RIFF/WAVE file"}}) {
        try {
            db.Load<AudioClip>(c.path);
            ADD_FAILURE() << c.path;
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(AudioSystem, FallsBackToSilenceWithoutAnOutputDevice) {
    Runtime rt;
    auto& audio = rt.GetOrAdd<AudioSystem>();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        LogCapture log;
        // A driver that cannot be opened gives false and a warning, not an exception, so a game
        // can run on without sound.
        EXPECT_FALSE(audio.OpenDevice());
        EXPECT_TRUE(log.HasFragment(LogLevel::Warning, "playing silently"));
    }
    EXPECT_FALSE(audio.deviceOpen());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(audio.OpenDevice());
    // Opening a device that is already open succeeds as well.
    EXPECT_TRUE(audio.OpenDevice());
    EXPECT_TRUE(audio.deviceOpen());
    audio.CloseDevice();
    EXPECT_FALSE(audio.deviceOpen());
}

}  // namespace
}  // namespace engine
