/*
 * Drives particle systems through a real runtime in fixed 0.1 s steps and checks how many
 * particles live, where they are and when playback ends. Make builds a stopped system with known
 * settings; each test then changes a few fields, calls Play or Emit, steps the runtime and reads
 * the counts and states back. Emission and ageing happen inside StepFrames, so the expected
 * numbers follow from the number of steps times kDt.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { rt.GetOrAdd<RenderSystem>(); }

    // A quiet system: no rate emission, starts stopped.
    ParticleSystem* Make(const char* name = "Sparks") {
        // The object is inactive while the component is added and set up, because activation is
        // what starts a system whose playOnAwake is left at its default. Activating first would
        // start it with default settings.
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0;
        ps->startLifetime = 1.0f;
        ps->startSpeed = 2.0f;
        go->SetActive(true);
        return ps;
    }

    static constexpr float kDt = 0.1f;
    Runtime rt;
};

}  // namespace

TEST_F(ParticleSystemTest, BurstsAndRateEmitOnGameTime) {
    ParticleSystem* ps = Make();
    ps->bursts = {{0.0f, 30}, {0.55f, 5}};
    ps->rateOverTime = 10;
    ps->startLifetime = 10.0f;
    ps->duration = 1.0f;
    ps->looping = false;
    rt.StepFrames(1, kDt);
    EXPECT_EQ(ps->particleCount(), 0) << "nothing before Play";
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    rt.StepFrames(1, kDt);
    // One step covers 0.1 s: 30 from the burst plus 10/s * 0.1 s = 1 from the rate.
    EXPECT_EQ(ps->particleCount(), 31);  // the time-0 burst and one from the rate
    rt.StepFrames(5, kDt);
    // Six steps reach 0.6 s, past the second burst: 31 + 5 from the rate + 5 from the burst = 41.
    EXPECT_EQ(ps->particleCount(), 41);  // plus five from the rate and the 0.55 s burst
    Time::SetTimeScale(0);
    rt.StepFrames(10, kDt);
    EXPECT_EQ(ps->particleCount(), 41) << "a frozen game emits nothing";
    Time::SetTimeScale(1);
    rt.StepFrames(10, kDt);
    // Only 0.4 s of the 1 s cycle was left, so ten more steps add just 4: 41 + 4 = 45. The 10 s
    // lifetime keeps any particle from dying and upsetting the sum.
    EXPECT_EQ(ps->particleCount(), 45) << "emission ends with the one cycle";
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "still playing while particles live";
}

TEST_F(ParticleSystemTest, ParticlesAgeMoveAndFallThenTheOneShotEnds) {
    ParticleSystem* ps = Make();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->bursts = {{0.0f, 4}};
    ps->startLifetime = 1.0f;
    ps->gravityModifier = 1.0f;
    ps->shapeAngle = 0;
    ps->shapeRadius = 0;
    ps->simulationSpace = ParticleSpace::World;
    // Particles leave along the object's forward axis; -90 degrees about x turns +z into +y. With
    // zero angle and radius there is no sideways spread.
    ps->gameObject()->transform()->SetEulerAngles({-90, 0, 0});  // emit straight up
    ps->Play();
    rt.StepFrames(5, kDt);
    ASSERT_EQ(ps->particleCount(), 4);
    const auto& p = ps->particles().front();
    EXPECT_NEAR(p.age, 0.5f, 1e-5f);
    // Start speed 2 upward less half a second of gravity: 2 - 4.905 = -2.905, so the particle is
    // already falling.
    EXPECT_NEAR(p.velocity.y, 2.0f - 9.81f * 0.5f, 1e-4f);
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-5f);
    // Eleven steps make 1.1 s, past the 1 s lifetime. The 0.5 s cycle is over as well, so nothing
    // keeps the system playing.
    rt.StepFrames(6, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishUnlessCleared) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 20;
    ps->Play();
    rt.StepFrames(3, kDt);
    const int alive = ps->particleCount();
    ASSERT_GT(alive, 0);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Even the oldest particle is under 0.6 s old here, below the 1 s lifetime, so the count may
    // neither rise nor fall.
    rt.StepFrames(2, kDt);
    EXPECT_EQ(ps->particleCount(), alive) << "no new ones, the old ones live on";
    EXPECT_FALSE(ps->isStopped());
    ps->Play();
    rt.StepFrames(1, kDt);
    EXPECT_GT(ps->particleCount(), alive);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, ActivationPlaysDeactivationClears) {
    GameObject* go = GameObject::Create("Confetti");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_FALSE(ps->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying()) << "plays on activation by default";
    EXPECT_NE(go->GetComponent<ParticleSystemRenderer>(), nullptr) << "gets its renderer";
    rt.StepFrames(3, kDt);
    EXPECT_GT(ps->particleCount(), 0);
    go->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheirObjectWorldOnesStay) {
    for (ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
        ParticleSystem* ps = Make();
        ps->simulationSpace = space;
        ps->startSpeed = 0.0f;
        ps->shapeRadius = 0.0f;
        // Emitted at the origin with no speed and no radius, before the object moves, so the
        // position read below depends on the simulation space alone.
        ps->Emit(1);
        ps->gameObject()->transform()->SetPosition({5, 0, 0});
        const Vector3 where = ps->WorldPosition(ps->particles().front());
        EXPECT_EQ(where, space == ParticleSpace::Local ? Vector3(5, 0, 0) : Vector3::zero);
    }
}

TEST_F(ParticleSystemTest, LimitAndSeedAreHonoured) {
    ParticleSystem* a = Make("a");
    ParticleSystem* b = Make("b");
    for (ParticleSystem* ps : {a, b}) {
        ps->maxParticles = 7;
        ps->randomSeed = 42;
        ps->startSpeed = ParticleRange(1, 9);
        ps->startColor = ParticleColorRange(Color::red, Color::blue);
        // Asks for more than the limit: 7 of the 20 are kept. Equal seeds must then give both
        // systems the same random speeds and colours, particle by particle.
        ps->Emit(20);
    }
    ASSERT_EQ(a->particleCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
        EXPECT_EQ(a->particles()[i].color, b->particles()[i].color);
        const float speed = a->particles()[i].velocity.magnitude();
        EXPECT_GE(speed, 1.0f - 1e-4f);
        EXPECT_LE(speed, 9.0f + 1e-4f);
    }
}
