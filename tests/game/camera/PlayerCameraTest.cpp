/*
 * Exercises the camera that follows the player: its fixed distance, the turning of screen
 * directions into world ones, the stepped swoop at the finish, the confetti after a win and the
 * shrinking of loose pieces that enter its trigger. CameraWorld opens a level whose extra content
 * includes the player and a camera with its designer fields filled from CameraSettings. Tests then
 * raise level events or call the camera directly, step the world in 0.02 s frames, and read back
 * the offset, particles, sound or scale. Timed effects are checked on either side of the moment
 * they are due.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/camera/PlayerCamera.h"
#include "tests/game/level/LevelWorld.h"

using hs_test::RefTo;
using hs_test::SetField;
using Quillfence::PlayerBehaviour::PlayerCamera;

namespace {

constexpr float kStep = 0.02f;
// The player starts away from the origin, so an offset from the player cannot be mistaken for a
// world position.
const engine::Vector3 kPlayerStart{3.0f, 0.0f, 4.0f};
// Where the designer put the camera relative to the player: up and behind.
const engine::Vector3 kPlacement{0.0f, 12.0f, -12.0f};

// Each key is passed as four numbers, beginning with its time and its value. The list is wrapped
// as a designer value so that SetField can read it into the curve field.
engine::Value Curve(std::initializer_list<std::array<float, 4>> keys) {
    engine::Value::Array out;
    for (const auto& k : keys) {
        out.push_back(engine::Value(engine::Value::Array{k[0], k[1], k[2], k[3]}));
    }
    return engine::Value(out);
}

struct CameraSettings {
    // The default curve is flat at 2, so each step of the finish swoop lowers the camera by 2
    // wherever the curve is read.
    engine::Value curve = Curve({{0, 2, 0, 0}, {10, 2, 0, 0}});
    float finishY = 5.0f;
    float waitTime = 1.0f;
    // How far the reading point moves along the curve from one swoop step to the next.
    float delta = 0.5f;
    int confetti = 2;
};

// A level scene with the player, the game camera and its confetti, stepped one physics step
// per frame.
class CameraWorld {
public:
    explicit CameraWorld(const CameraSettings& settings = {}) {
        world.rt.GetOrAdd<engine::PhysicsSystem>();
        world.rt.GetOrAdd<engine::RenderSystem>();
        world.rt.GetOrAdd<engine::AudioSystem>();
        world.rt.GetOrAdd<engine::TweenSystem>();
        // The clip is borrowed from the level world, which keeps ownership. It only has to be
        // recognisable as the one the camera ends up with.
        confettiClip = world.breakClips[0].get();
        // The settings are captured by value, while the pointers to the created objects are
        // written back through this as the scene is built.
        world.extraContent = [this, settings](int, engine::Scene& scene) {
            for (engine::GameObject* root : scene.GetRootGameObjects()) {
                if (auto* sounds = root->GetComponent<SoundList>()) {
                    sounds->Confetti = confettiClip;
                }
            }
            player = engine::GameObject::CreateIn(scene, "Player");
            player->transform()->SetPosition(kPlayerStart);
            engine::GameObject* go = engine::GameObject::CreateIn(scene, "Camera");
            go->transform()->SetPosition(kPlayerStart + kPlacement);
            go->transform()->SetEulerAngles({45.0f, 0.0f, 0.0f});
            camera = go->AddComponent<engine::Camera>();
            camera->SetOrthographic(true);
            audio = go->AddComponent<engine::AudioSource>();
            // With automatic playback off, a playing source in a test means that something started
            // it on purpose.
            audio->SetPlayOnAwake(false);
            offer = engine::GameObject::CreateIn(scene, "Rifle offer");
            engine::Value::Array effects;
            for (int i = 0; i < settings.confetti; ++i) {
                engine::GameObject* fx = engine::GameObject::CreateIn(
                    scene, "Confetti " + std::to_string(i), go->transform());
                auto* ps = fx->AddComponent<engine::ParticleSystem>();
                ps->playOnAwake = false;
                // The effects start inactive, so the tests can see the win switch them on before
                // they play.
                fx->SetActive(false);
                // Both lists are filled in the same order, so confetti[0] is the effect the camera
                // is given first.
                confetti.push_back(ps);
                effects.push_back(RefTo(ps));
            }
            playerCamera = go->AddComponent<PlayerCamera>();
            SetField(playerCamera, "_animationCurve", settings.curve);
            SetField(playerCamera, "_finishAnimPositionY", settings.finishY);
            SetField(playerCamera, "_waitTime", settings.waitTime);
            SetField(playerCamera, "_deltaCurvePosition", settings.delta);
            SetField(playerCamera, "_camera", RefTo(camera));
            SetField(playerCamera, "_player", RefTo(player->transform()));
            SetField(playerCamera, "_confetiParticles", engine::Value(effects));
            SetField(playerCamera, "_audioSource", RefTo(audio));
            SetField(playerCamera, "_revardKalash", RefTo(offer));
        };
        level = world.Open(1).level;
        // The builder is cleared once the level is open. If another scene were built with it, it
        // would create a second player and camera and overwrite the pointers kept here.
        world.extraContent = nullptr;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.rt.Step(kStep);
        }
    }
    // Rounding matters because a float quotient such as 0.2 / 0.02 may fall just short of 10, and
    // a plain cast would then lose a frame.
    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kStep))); }

    engine::Vector3 Offset() const {
        return camera->transform()->position() - player->transform()->position();
    }

    // A body on `layer` to hand to the camera's trigger callback.
    engine::Collider* Piece(int layer, bool kinematic = false, bool body = true,
                            bool trigger = false) {
        engine::GameObject* go = engine::GameObject::Create("Piece");
        go->SetLayer(layer);
        // The piece is parked far below the level, without gravity, because the tests pass its
        // collider to the callback themselves and need no real contact.
        go->transform()->SetPosition({0.0f, -50.0f, 0.0f});
        if (body) {
            auto* rb = go->AddComponent<engine::Rigidbody>();
            rb->SetKinematic(kinematic);
            rb->SetUseGravity(false);
        }
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetTrigger(trigger);
        return box;
    }

    hs_test::LevelWorld world;
    Quillfence::GameMeta::Level* level = nullptr;
    engine::AudioClip* confettiClip = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* offer = nullptr;
    engine::Camera* camera = nullptr;
    engine::AudioSource* audio = nullptr;
    PlayerCamera* playerCamera = nullptr;
    std::vector<engine::ParticleSystem*> confetti;
};

TEST(PlayerCameraTest, FollowsAtSeventeenPointSixAlongItsPlacement) {
    CameraWorld w;
    w.Step();
    // The placement is about 16.97 long, so the camera keeps the direction but moves out to 17.6,
    // which puts it about 12.45 up and 12.45 back.
    const engine::Vector3 expected = kPlacement.normalized() * 17.6f;
    EXPECT_TRUE(w.Offset() == expected) << w.Offset();
    w.player->transform()->SetPosition({-5.0f, 1.0f, 9.0f});
    w.Step();
    EXPECT_TRUE(w.Offset() == expected) << "a hard follow, the same frame";
    EXPECT_TRUE(w.camera->transform()->eulerAngles() == engine::Vector3(45.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.audio->clip(), w.confettiClip);
}

struct TurnCase {
    float yaw;
    engine::Vector2 screen;
    engine::Vector2 world;
};

TEST(PlayerCameraTest, ScreenDirectionsTurnWithTheCameraHeading) {
    CameraWorld w;
    const TurnCase cases[] = {
        {0.0f, {0, 1}, {0, 1}},
        {0.0f, {1, 0}, {1, 0}},
        {90.0f, {0, 1}, {1, 0}},
        {90.0f, {1, 0}, {0, -1}},
        {180.0f, {0, 1}, {0, -1}},
        {-90.0f, {0, 1}, {-1, 0}},
        {45.0f, {0, 1}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
    };
    for (const TurnCase& c : cases) {
        // The pitch of 45 degrees stays on throughout and must not shorten the result. Only the
        // yaw counts: at 90 degrees, up on the screen becomes {1, 0}.
        w.camera->transform()->SetEulerAngles({45.0f, c.yaw, 0.0f});
        const engine::Vector2 got = w.playerCamera->ToWorldDirection(c.screen);
        EXPECT_NEAR(got.x, c.world.x, 1e-5f) << "yaw " << c.yaw;
        EXPECT_NEAR(got.y, c.world.y, 1e-5f) << "yaw " << c.yaw;
    }
}

TEST(PlayerCameraTest, PlayStartHidesTheRifleOffer) {
    CameraWorld w;
    EXPECT_TRUE(w.offer->activeSelf());
    // The offer disappears during the call itself, as no frame is stepped before the check.
    w.level->StartGame();
    EXPECT_FALSE(w.offer->activeSelf());
}

struct FinishCase {
    const char* name;
    // Height the swoop stops at, relative to the start height: steps of 2 each.
    float stopBelowStart;
    int steps;
};

void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << c.name;
}

class FinishAnimationTest : public ::testing::TestWithParam<FinishCase> {};

// Each step moves the offset one unit in and the curve's value down, then waits; a step starts
// only while the height is strictly above the stop height.
TEST_P(FinishAnimationTest, SwoopsDownInSteps) {
    const FinishCase& c = GetParam();
    const engine::Vector3 start = kPlacement.normalized() * PlayerCamera::MAGNITUDE;
    CameraSettings settings;
    // The player stands at height 0, so the camera's height and its offset from the player are the
    // same number, about 12.45 at the start.
    settings.finishY = start.y - c.stopBelowStart;
    CameraWorld w(settings);
    w.Step();
    w.playerCamera->PlayFinishAnimation();
    EXPECT_FALSE(w.camera->orthographic());
    EXPECT_TRUE(w.playerCamera->isPlayAnimation);

    const engine::Vector3 n = start.normalized();
    // The loop runs for five seconds, longer than the longest case needs, so a swoop that failed
    // to stop would be caught by the later rounds.
    for (int step = 1; step <= 5; ++step) {
        w.StepSeconds(1.0f);
        const int done = std::min(step, c.steps);
        // The unit step along n applies to x and z, about 0.71 in z each time. The height follows
        // the curve alone and drops by exactly 2.
        const engine::Vector3 expected{start.x - n.x * done, start.y - 2.0f * done,
                                       start.z - n.z * done};
        const engine::Vector3 got = w.Offset();
        EXPECT_NEAR(got.y, expected.y, 1e-3f) << "after " << step << " s";
        EXPECT_NEAR(got.z, expected.z, 1e-3f) << "after " << step << " s";
    }
}

// Two steps of 2 land exactly on a stop height 4 below the start, and since that is not strictly
// above it, the swoop ends there. With 4.001 the camera is still 0.001 too high, so a third step
// runs. With 0 it never starts to descend.
INSTANTIATE_TEST_SUITE_P(Cases, FinishAnimationTest,
                         ::testing::Values(FinishCase{"StopsAtTheExactHeight", 4.0f, 2},
                                           FinishCase{"OneMoreStepJustBelow", 4.001f, 3},
                                           FinishCase{"AlreadyLowOnlySwitchesProjection", 0.0f, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PlayerCameraTest, StepsFollowTheCurve) {
    CameraSettings settings;
    // This curve rises as 1 + t. Read at 0, 0.5 and 1 it gives drops of 1, 1.5 and 2.
    settings.curve = Curve({{0, 1, 1, 1}, {2, 3, 1, 1}});
    // A stop height this low is never reached, so the curve alone decides what is seen.
    settings.finishY = -100.0f;
    CameraWorld w(settings);
    const float y0 = w.Offset().y;
    w.playerCamera->PlayFinishAnimation();
    float expected = y0;
    for (float drop : {1.0f, 1.5f, 2.0f}) {
        expected -= drop;
        w.StepSeconds(1.0f);
        EXPECT_NEAR(w.Offset().y, expected, 1e-3f);
    }
}

TEST(PlayerCameraTest, WinConfettiBurstsOneAfterAnotherOnce) {
    CameraWorld w;
    w.level->WinEvent.Invoke();
    // The second win comes before the first has played out, and must not start another sequence.
    w.level->WinEvent.Invoke();
    for (auto* fx : w.confetti) {
        EXPECT_TRUE(fx->gameObject()->activeSelf());
    }
    // Nothing plays at 1.5 s. By 1.7 s the first effect and the sound have started, and by 2.5 s
    // the second effect has too.
    w.StepSeconds(1.5f);
    EXPECT_FALSE(w.confetti[0]->isPlaying());
    EXPECT_FALSE(w.audio->isPlaying());
    w.StepSeconds(0.2f);
    EXPECT_TRUE(w.confetti[0]->isPlaying());
    EXPECT_FALSE(w.confetti[1]->isPlaying());
    EXPECT_TRUE(w.audio->isPlaying());
    w.StepSeconds(0.8f);
    EXPECT_TRUE(w.confetti[1]->isPlaying());
    // Raised again later, nothing repeats.
    for (auto* fx : w.confetti) {
        fx->Stop(true);
    }
    // The effects were stopped just above, so any that plays now would come from a repeated
    // sequence. Three seconds is longer than the whole run checked earlier.
    w.level->WinEvent.Invoke();
    w.StepSeconds(3.0f);
    for (auto* fx : w.confetti) {
        EXPECT_FALSE(fx->isPlaying());
    }
}

TEST(PlayerCameraTest, WinWithoutConfettiIsSilent) {
    CameraSettings settings;
    settings.confetti = 0;
    CameraWorld w(settings);
    w.level->WinEvent.Invoke();
    // A hundred frames are 2 s, past the 1.7 s by which the sound is heard when there is confetti.
    // Checking on every frame also catches a short sound.
    for (int i = 0; i < 100; ++i) {
        w.Step();
        ASSERT_FALSE(w.audio->isPlaying());
    }
}

// Only the first, third, fifth ... entry is looked at, whatever entered.
TEST(PlayerCameraTest, EveryOtherTriggerEntryShrinksLooseBreakables) {
    CameraWorld w;
    struct Entry {
        engine::Collider* collider;
        bool shrinks;
    };
    // The cases that must be refused for their own sake stand at odd positions: wrong layer third,
    // kinematic seventh, no body ninth, trigger eleventh. The even ones are skipped by the count,
    // so moving an entry changes what it tests.
    const std::vector<Entry> entries = {
        {w.Piece(6), true},        {w.Piece(6), false},  // second entry
        {w.Piece(0), false},                             // not a breakable, but counted
        {w.Piece(6), false},                             // fourth entry
        {w.Piece(6), true},        {w.Piece(6), false},
        {w.Piece(6, true), false},  // kinematic: still part of its furniture
        {w.Piece(0), false},       {w.Piece(6, false, false), false},       // no body
        {w.Piece(0), false},       {w.Piece(6, false, true, true), false},  // a trigger itself
    };
    for (const Entry& e : entries) {
        w.playerCamera->OnTriggerEnter(*e.collider);
    }
    // No frame has been stepped, so this relies on the first shrink step happening inside the
    // callback.
    for (size_t i = 0; i < entries.size(); ++i) {
        const engine::Vector3 scale = entries[i].collider->transform()->localScale();
        EXPECT_EQ(scale != engine::Vector3::one, entries[i].shrinks) << "entry " << i + 1;
    }
}

// Each step takes 1.2 times more than the last, starting from a thirtieth, every 40 ms; below
// 0.1 the piece goes.
TEST(PlayerCameraTest, LoosePieceShrinksAwayInElevenSteps) {
    CameraWorld w;
    engine::Collider* piece = w.Piece(6);
    // The reference turns empty once the piece is destroyed, which ends the loop below. The raw
    // collider pointer could not tell.
    engine::Ref<engine::GameObject> go(piece->gameObject());
    w.playerCamera->OnTriggerEnter(*piece);
    // The first step has already run, so the list begins at 1 - 1/30, about 0.967, and not at 1.
    std::vector<float> scales{go->transform()->localScale().x};
    while (go) {
        w.Step();
        // Shrink steps are further apart than frames, so a scale is recorded only when it differs
        // from the last one.
        if (go && go->transform()->localScale().x != scales.back()) {
            scales.push_back(go->transform()->localScale().x);
        }
        // Without this limit a piece that never disappears would keep the loop running forever.
        ASSERT_LT(w.world.rt.time().unscaledTime, 60.0) << "never gone";
    }
    // Ten steps take away about 0.865 and leave 0.135, still above 0.1. The eleventh would take
    // about 0.206 more, so the piece is destroyed and that scale is never seen.
    ASSERT_EQ(scales.size(), 10u);
    float expected = 1.0f;
    float delta = 1.0f / 30.0f;
    for (float s : scales) {
        expected -= delta;
        delta *= 1.2f;
        EXPECT_NEAR(s, expected, 1e-5f);
    }
    EXPECT_LT(expected - delta, 0.1f) << "the eleventh step ends it";
}

TEST(PlayerCameraTest, ShrinkTakesTheWorldScaleAndEndsQuietlyWhenThePieceGoes) {
    CameraWorld w;
    engine::GameObject* parent = engine::GameObject::Create("Scaled");
    parent->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    engine::Collider* piece = w.Piece(6);
    // Passing false keeps the local scale at 1, so the parent makes the world scale 2.
    piece->transform()->SetParent(parent->transform(), false);
    w.playerCamera->OnTriggerEnter(*piece);
    // The shrink starts from the world scale and writes the result as the local one: 2 - 2/30 is
    // about 1.933, where starting from the local scale would give 0.967.
    EXPECT_NEAR(piece->transform()->localScale().x, 2.0f - 2.0f / 30.0f, 1e-5f);
    // Three frames are 0.06 s, well before the shrink would end, so the piece is destroyed while
    // it is still running. The second that follows gives the shrink time to meet the missing
    // piece, which must leave no error in the log.
    w.Step(3);
    engine::Object::Destroy(piece->gameObject());
    w.StepSeconds(1.0f);
    EXPECT_EQ(w.world.log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
