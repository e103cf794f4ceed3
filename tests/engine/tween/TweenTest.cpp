/*
 * Steps a Runtime by fixed frames and compares moved, rotated, scaled and faded objects with
 * values worked out for that moment of the tween. The DO... calls start tweens that TweenSystem
 * advances during the frame, after Update and before LateUpdate, and the returned Tween handle can
 * still be used once the tween has ended. The easing curves are also sampled directly, without
 * frames. Frame counts that should reach the end go a little past the duration, so rounding in the
 * summed time doesn't matter.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenAlphaTargets.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/core/FrameProbe.h"

using namespace engine;
using testkit::FrameProbe;

namespace {

// Fifty frames make one second, so 25 frames stand at the middle of a one-second tween.
constexpr float kDt = 0.02f;

// Stands in for a UI graphic: something with a colour alpha.
class Tint : public Behaviour {
    HS_OBJECT(Tint, Behaviour)
public:
    float alpha = 1.0f;
};
HS_DEFINE(Tint, "Tint") {}
// This getter and its setter are handed to TweenAlphaTargets::Register as template arguments,
// which is how DOFade reads and writes a Tint.
float TintAlpha(const Tint& t) {
    return t.alpha;
}
void SetTintAlpha(Tint& t, float a) {
    t.alpha = a;
}

class TweenTest : public ::testing::Test {
protected:
    // The runtime is a member, so it already exists when SetUp creates the box; gtest builds a new
    // fixture for each test.
    void SetUp() override { box = GameObject::Create("Box")->transform(); }
    Runtime rt;
    Transform* box = nullptr;
};

}  // namespace

TEST_F(TweenTest, RotationTakesTheShortWayAcrossZero) {
    struct Row {
        float from, to;
        float midway;  // yaw halfway through with linear easing
    };
    // Each row covers a different case: crossing zero upwards and downwards, crossing 180 with a
    // negative target, and a plain turn. From 350 to 10 is 20 degrees through 0, not 340 back
    // through 180.
    const Row rows[] = {{350, 10, 0}, {10, 350, 0}, {170, -170, 180}, {0, 90, 45}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to);
        box->SetEulerAngles({0, row.from, 0});
        DORotate(*box, {0, row.to, 0}, 1.0f).SetEase(Ease::Linear);
        float maxStep = 0;
        float last = box->eulerAngles().y;
        for (int i = 0; i < 25; ++i) {
            rt.Step(kDt);
            const float now = box->eulerAngles().y;
            // DeltaAngle compares the yaws as angles, so a wrap from 359 to 1 counts as 2 degrees
            // and not 358.
            maxStep = std::max(maxStep, std::abs(Mathf::DeltaAngle(last, now)));
            last = now;
        }
        EXPECT_NEAR(Mathf::DeltaAngle(box->eulerAngles().y, row.midway), 0.0f, 0.5f);
        // The widest short turn, 90 degrees in 50 frames, moves 1.8 a frame. The long ways would
        // need 270 / 50 = 5.4 or 340 / 50 = 6.8, so 4 separates the two.
        EXPECT_LT(maxStep, 4.0f);  // never the long way round
        rt.StepFrames(30, kDt);
        EXPECT_NEAR(Mathf::DeltaAngle(box->eulerAngles().y, row.to), 0.0f, 1e-3f);
    }
}

TEST_F(TweenTest, MoveAndScaleEaseOutQuadByDefaultAndLandExactly) {
    box->SetPosition({0, 0, 0});
    DOMove(*box, {10, 0, 0}, 1.0f);
    DOScale(*box, 0.0f, 1.0f);
    rt.StepFrames(25, kDt);
    // Out-quad at half time: 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_NEAR(box->position().x, 7.5f, 1e-3f);
    EXPECT_NEAR(box->localScale().y, 0.25f, 1e-3f);
    // 55 frames make 1.1 s, so both tweens have ended. The exact comparisons below require the
    // last write to be the end value itself, not a rounded interpolation.
    rt.StepFrames(30, kDt);
    EXPECT_EQ(box->position(), Vector3(10, 0, 0));
    EXPECT_EQ(box->localScale(), Vector3::zero);
    EXPECT_EQ(rt.GetOrAdd<TweenSystem>().activeCount(), 0);
}

TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
    // The loop casts integers to Ease and takes InOutBack as the last one; an ease added after it
    // would go unchecked.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBack); ++e) {
        SCOPED_TRACE(e);
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f);
        // Sampling just before the end catches a curve that is far from 1 and only jumps there at
        // the last moment.
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.999f), 1.0f, 0.02f);
    }
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(EaseValue(Ease::InQuad, 0.5f), 0.5f);
}

TEST_F(TweenTest, CompletionRunsExactlyOnceAndNotForKilledTweens) {
    int done = 0, killed = 0, completedByKill = 0;
    DOMove(*box, {1, 0, 0}, 0.1f).OnComplete([&] { ++done; });
    Tween k = DOMove(*box, {2, 0, 0}, 0.1f).OnComplete([&] { ++killed; });
    Tween c = DOScale(*box, 2.0f, 5.0f).OnComplete([&] { ++completedByKill; });
    rt.Step(kDt);
    // A plain Kill drops the tween and its completion, while Kill(true) first puts the target at
    // the end value and runs the completion, here at once instead of after 5 s.
    k.Kill();
    c.Kill(true);
    EXPECT_EQ(box->localScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(k.isActive());
    rt.StepFrames(20, kDt);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(killed, 0);
    EXPECT_EQ(completedByKill, 1);
    c.Kill(true);  // a finished tween ignores everything
    EXPECT_EQ(completedByKill, 1);

    // Zero duration ends at the next frame; a completion may start the next tween.
    int chain = 0;
    DOMove(*box, {5, 0, 0}, 0.0f).OnComplete([&] {
        ++chain;
        DOMove(*box, {6, 0, 0}, 0.0f).OnComplete([&] { ++chain; });
    });
    // The first step ends only the outer move, so x is 5. The move started inside its completion
    // waits for the next step, which brings x to 6 and the chain count to 2.
    rt.Step(kDt);
    EXPECT_EQ(box->position().x, 5.0f);
    rt.Step(kDt);
    EXPECT_EQ(chain, 2);
    EXPECT_EQ(box->position().x, 6.0f);
    EXPECT_THROW(DOMove(*box, {0, 0, 0}, -1.0f), std::invalid_argument);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    int done = 0;
    Tween t = DOMove(*box, {1, 0, 0}, 0.5f).OnComplete([&] { ++done; });
    DOScale(*box, 0, 0.5f).OnComplete([&] { ++done; });
    rt.Step(kDt);
    Object::Destroy(box->gameObject());
    LogCapture log;
    // 40 frames make 0.8 s, longer than both 0.5 s tweens, so a completion that survived the
    // destruction would have run by now.
    rt.StepFrames(40, kDt);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(t.isActive());
    t.Kill(true);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(rt.GetOrAdd<TweenSystem>().activeCount(), 0);
}

TEST_F(TweenTest, SeveralOnOneTargetTheNewestWritesLast) {
    DOMove(*box, {10, 0, 0}, 1.0f);
    rt.StepFrames(10, kDt);
    DOMove(*box, {-10, 0, 0}, 1.0f);
    rt.Step(kDt);
    // The older tween wrote first; the newer one, 1/50 into its run from where the box was,
    // decides where it stands.
    const float before = 10.0f * EaseValue(Ease::OutQuad, 0.2f);
    // With numbers: before is 10 * 0.36 = 3.6, and the new tween adds -13.6 * 0.0396, giving about
    // 3.06. Had the older tween written last, x would be about 3.92.
    const float expected = before + (-10.0f - before) * EaseValue(Ease::OutQuad, 0.02f);
    EXPECT_NEAR(box->position().x, expected, 1e-3f);
    EXPECT_EQ(rt.GetOrAdd<TweenSystem>().activeCount(), 2);
    EXPECT_EQ(DOKill(*box), 2);
    EXPECT_EQ(rt.GetOrAdd<TweenSystem>().activeCount(), 0);
}

TEST_F(TweenTest, GameTimeByDefaultUnscaledOnRequest) {
    Transform* other = GameObject::Create("Other")->transform();
    DOMove(*box, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    DOMove(*other, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetIgnoreTimeScale();
    Time::SetTimeScale(0.0f);
    // Ten frames are 0.2 s of unscaled time, 0.4 of the 0.5 s run, while the scaled tween gets no
    // time at all and stays at 0.
    rt.StepFrames(10, kDt);
    EXPECT_EQ(box->position().x, 0.0f);
    EXPECT_NEAR(other->position().x, 0.4f, 1e-4f);
    Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, FadesRegisteredGraphicsAndRefusesOthers) {
    TweenAlphaTargets::Register<Tint, &TintAlpha, &SetTintAlpha>();
    auto* tint = box->gameObject()->AddComponent<Tint>();
    tint->alpha = 0.8f;
    int done = 0;
    Tween fade = DOFade(*tint, 0.0f, 0.4f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    EXPECT_TRUE(fade.isActive());
    // Halfway through 0.4 s, the alpha has gone from 0.8 to 0.4.
    rt.StepFrames(10, kDt);
    EXPECT_NEAR(tint->alpha, 0.4f, 1e-4f);
    rt.StepFrames(15, kDt);
    EXPECT_EQ(tint->alpha, 0.0f);
    EXPECT_EQ(done, 1);

    Tween none = DOFade(*box, 0.0f, 1.0f);  // a transform has no colour
    EXPECT_FALSE(none.isActive());
    // An inactive handle still accepts calls; the completion set here must not run, even after 60
    // frames, which is longer than the requested second.
    none.OnComplete([&] { ++done; });
    rt.StepFrames(60, kDt);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, StartedInUpdateTakesItsFirstStepInTheSameFrame) {
    auto* probe = box->gameObject()->AddComponent<FrameProbe>();
    int frame = 0;
    // Starts at a value the box never has, so the first check for 0 also proves that onLateUpdate
    // ran.
    float seen = -1.0f;
    probe->onUpdate = [&] {
        // Other code puts the box back every frame; the tween writes after it.
        box->SetPosition({0, 0, 0});
        if (++frame == 2)
            DOMove(*box, {1, 0, 0}, 0.1f).SetEase(Ease::Linear);
    };
    probe->onLateUpdate = [&] { seen = box->position().x; };
    rt.Step(kDt);
    EXPECT_EQ(seen, 0.0f);
    rt.Step(kDt);
    EXPECT_NEAR(seen, 0.2f, 1e-4f);
    // Update has put the box back at 0, yet x reaches 0.4: the tween works from its own start and
    // elapsed time, not from the current position.
    rt.Step(kDt);
    EXPECT_NEAR(seen, 0.4f, 1e-4f);
}
