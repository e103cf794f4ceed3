/*
 * Plays small controllers on one Animator and checks its current state, the hooks that ran and the
 * transforms it moved. A test builds a controller with ControllerBuilder, hands it over through
 * Play, sets parameters and steps the Runtime by a fixed time before it reads the result. The
 * default state has advanced by one step after the first frame, while a state entered by a
 * transition is sampled at time zero in the frame that enters it. The expected poses and step
 * counts depend on that difference. Hooks report through Journal, which the tests share and which
 * is cleared before each one.
 */
#include <gtest/gtest.h>

#include "AnimatorTestKit.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "tests/engine/core/FrameProbe.h"

using namespace engine;
using testkit::ControllerBuilder;
using testkit::FrameProbe;
using testkit::Journal;
using P = AnimatorControllerParameterType;
using M = AnimatorConditionMode;

namespace {

// Fifty steps make one second. The frame counts below turn into clip and blend times through this
// value, so changing it shifts the expected poses.
constexpr float kDt = 0.02f;

// The runtime is a member, so it exists before SetUp creates the hero. The hero and animator
// pointers own nothing; the controller is owned here.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is one static list for the whole process, so entries from an earlier test
        // would break the exact comparisons.
        Journal().clear();
        hero = GameObject::Create("Hero");
        animator = hero->AddComponent<Animator>();
    }
    // The animator is given a raw pointer, so the fixture keeps the controller alive while it
    // plays. A second call, as in the table test below, frees the previous controller.
    void Play(std::unique_ptr<AnimatorController> c) {
        controller = std::move(c);
        animator->SetController(controller.get());
    }
    // Copies the name, so a test can keep it across steps. During a blend this is still the state
    // being left; the one being entered comes from GetNextAnimatorStateInfo.
    std::string Current(int layer = 0) const {
        return std::string(animator->GetCurrentAnimatorStateInfo(layer).name);
    }
    Runtime rt;
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    std::unique_ptr<AnimatorController> controller;
};

}  // namespace

TEST_F(AnimatorTest, EachParameterKindDrivesItsTransition) {
    struct Row {
        const char* name;
        P type;
        M mode;
        float threshold;
        // Takes the animator as an argument so that the captureless lambdas in the table can act
        // on the fixture's one.
        std::function<void(Animator&)> set;
    };
    // Each threshold is placed so that the default of 0 or false fails the condition and the value
    // set passes it. "float less" therefore uses -0.5: 0 is not below it, but -1 is. "int not
    // equal" compares with 0, which the default equals. Bool and trigger rows carry a 0 that is
    // just a filler. The last row sets the parameter by hash and must reach the same one as its
    // name does.
    const Row rows[] = {
        {"float greater", P::Float, M::Greater, 0.5f, [](Animator& a) { a.SetFloat("p", 0.6f); }},
        {"float less", P::Float, M::Less, -0.5f, [](Animator& a) { a.SetFloat("p", -1.0f); }},
        {"int equals", P::Int, M::Equals, 2, [](Animator& a) { a.SetInteger("p", 2); }},
        {"int not equal", P::Int, M::NotEqual, 0, [](Animator& a) { a.SetInteger("p", 3); }},
        {"int greater", P::Int, M::Greater, 1, [](Animator& a) { a.SetInteger("p", 2); }},
        {"bool if", P::Bool, M::If, 0, [](Animator& a) { a.SetBool("p", true); }},
        {"trigger", P::Trigger, M::If, 0, [](Animator& a) { a.SetTrigger("p"); }},
        {"hash id", P::Float, M::Greater, 0.5f,
         [](Animator& a) { a.SetFloat(Animator::StringToHash("p"), 0.6f); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ControllerBuilder b;
        b.Param("p", row.type).Layer("Base", {"A", "B"});
        b.Transition(0, "A", "B").conditions.push_back({row.mode, "p", row.threshold});
        Play(b.Build());
        // Several frames, so that a transition which wrongly fires a little late is caught too.
        rt.StepFrames(3, kDt);
        EXPECT_EQ(Current(), "A");  // defaults hold the condition off
        row.set(*animator);
        // One step is enough because the transition has no blend time.
        rt.Step(kDt);
        EXPECT_EQ(Current(), "B");
    }
    // The negative tests: IfNot goes while the bool is off.
    ControllerBuilder b;
    b.Param("p", P::Bool).Layer("Base", {"A", "B"});
    b.Transition(0, "A", "B").conditions.push_back({M::IfNot, "p", 0});
    Play(b.Build());
    // The bool has to go on before the first step, since its default of false would already
    // satisfy IfNot.
    animator->SetBool("p", true);
    rt.StepFrames(3, kDt);
    EXPECT_EQ(Current(), "A");
    animator->SetBool("p", false);
    rt.Step(kDt);
    EXPECT_EQ(Current(), "B");
}

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransitionOnly) {
    ControllerBuilder b;
    b.Param("Attack", P::Trigger).Layer("Base", {"Idle", "Strike"});
    // The clip does not loop and lasts 0.2 s, which is ten steps.
    b.Clip(0, "Strike", testkit::SlideClip("", 0, 1, 0.2f, false));
    b.AnyState(0, "Strike").conditions.push_back({M::If, "Attack", 0});
    auto& back = b.Transition(0, "Strike", "Idle");
    // This transition has no condition; the exit time alone triggers it. 1.0 is in clip lengths,
    // so it is due at 0.2 s.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    b.Hook(0, "Strike", "");
    Play(b.Build());
    rt.Step(kDt);

    // A trigger nothing uses yet stays set; ResetTrigger clears it.
    animator->SetTrigger("Attack");
    // Triggers are read back through GetBool, and both setting and resetting show at once, without
    // a step.
    EXPECT_TRUE(animator->GetBool("Attack"));
    animator->ResetTrigger("Attack");
    EXPECT_FALSE(animator->GetBool("Attack"));

    animator->SetTrigger("Attack");
    rt.Step(kDt);
    EXPECT_EQ(Current(), "Strike");
    EXPECT_FALSE(animator->GetBool("Attack"));
    // 0.6 s, well past the 0.2 s strike. Had the trigger stayed set, the any-state transition
    // could start Strike again, and the journal would hold more than one enter and exit.
    rt.StepFrames(30, kDt);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Strike", "exit Strike"}));
}

TEST_F(AnimatorTest, StateNamesPerLayerAndWeights) {
    ControllerBuilder b;
    b.Param("BaseLayer", P::Int).Param("HandsLayer", P::Int);
    // Each layer is driven by an integer parameter that has the layer's own name, so parameter and
    // layer lookups must not get mixed up.
    b.Layer("BaseLayer", {"Idle", "Run"})
        .Layer("HandsLayer", {"Rest", "Idle Strike", "Attack During Run"}, 0.0f);
    b.Transition(0, "Idle", "Run").conditions.push_back({M::Equals, "BaseLayer", 1});
    b.Transition(1, "Rest", "Attack During Run").conditions.push_back({M::Equals, "HandsLayer", 2});
    Play(b.Build());
    rt.Step(kDt);
    EXPECT_EQ(animator->layerCount(), 2);
    EXPECT_EQ(animator->GetLayerIndex("HandsLayer"), 1);
    // An unknown layer name gives -1 instead of an error.
    EXPECT_EQ(animator->GetLayerIndex("Nope"), -1);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
    // Weights are clamped to at most 1, so 2 is stored as 1.
    animator->SetLayerWeight(1, 2.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);
    animator->SetLayerWeight(0, 0.0f);  // the first layer always counts fully
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);

    // Only the second layer's condition is met, so the base layer must stay in Idle while the
    // other one moves.
    animator->SetInteger("HandsLayer", 2);
    rt.Step(kDt);
    const AnimatorStateInfo base = animator->GetCurrentAnimatorStateInfo(0);
    const AnimatorStateInfo hands = animator->GetCurrentAnimatorStateInfo(1);
    // IsName takes the bare state name or the name with its own layer in front. Another layer's
    // prefix or a shortened name does not match.
    EXPECT_TRUE(base.IsName("Idle"));
    EXPECT_TRUE(base.IsName("BaseLayer.Idle"));
    EXPECT_FALSE(base.IsName("HandsLayer.Idle"));
    EXPECT_FALSE(base.IsName("Idl"));
    EXPECT_TRUE(hands.IsName("Attack During Run"));
    EXPECT_EQ(hands.shortNameHash, Animator::StringToHash("Attack During Run"));
    // The controller has two layers, so index 5 is out of range; the query still returns an info,
    // one that matches no state.
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(5).IsName(""));
}

TEST_F(AnimatorTest, HooksEnterAtTransitionStartAndExitAtItsEnd) {
    ControllerBuilder b;
    b.Param("Go", P::Bool).Layer("Base", {"A", "B"});
    b.Transition(0, "A", "B", 0.2f).conditions.push_back({M::If, "Go", 0});
    // Two hooks on one state, so the journal also shows the order in which they are called.
    b.Hook(0, "A", "first").Hook(0, "A", "second").Hook(0, "B", "");
    Play(b.Build());
    rt.Step(kDt);
    // The default state gets its enter calls on the first step, although no transition led to it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter A first", "enter A second"}));

    animator->SetBool("Go", true);
    // This step starts the blend at time zero. B's enter hook has already run, although A is still
    // the current state.
    rt.Step(kDt);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "A");
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("B"));
    EXPECT_EQ(Journal().back(), "enter B");
    rt.StepFrames(9, kDt);  // 0.18 s of the 0.2 s blend
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(Journal().size(), 3u);
    // Takes the blend to 0.22 s. The extra step keeps the check clear of rounding right at 0.2 s.
    rt.StepFrames(2, kDt);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "B");
    // A's hooks exit in the order they were entered, and after B's enter.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter A first", "enter A second", "enter B",
                                                   "exit A first", "exit A second"}));
}

TEST_F(AnimatorTest, ExitTimeLetsALoopingStateGoOncePerLoop) {
    ControllerBuilder b;
    b.Layer("Base", {"Loop", "Other"});
    // With a length of 1 s, normalized time and seconds are the same number here.
    b.Clip(0, "Loop", testkit::SlideClip("", 0, 1, 1.0f, true));
    auto& t = b.Transition(0, "Loop", "Other");
    t.hasExitTime = true;
    t.exitTime = 0.75f;
    // With neither a condition nor an exit time, this fires on the next step, so Other lasts about
    // one frame.
    b.Transition(0, "Other", "Loop");
    Play(b.Build());
    int switches = 0;
    // Starts as the default state, so the first step does not count as a switch.
    std::string last = "Loop";
    for (int i = 0; i < 100; ++i) {  // two seconds
        rt.Step(kDt);
        // Compares whole frames, so leaving and returning must fall in different steps to be
        // counted as two.
        if (Current() != last)
            ++switches;
        last = Current();
        if (Current() == "Loop") {
            // The state may pass its exit time by at most one step before it leaves; the last term
            // allows for rounding. A missed exit would let the time run on towards 1 and fail
            // here.
            EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f + kDt + 1e-4f);
        }
    }
    // Loop -> Other at 0.75 s, Other -> Loop at once, again at 1.5 s: four switches.
    EXPECT_EQ(switches, 4);
}

TEST_F(AnimatorTest, DampedFloatConvergesWithoutOvershoot) {
    ControllerBuilder b;
    b.Param("Velocity", P::Float).Layer("Base", {"A"});
    Play(b.Build());
    float last = 0.0f;
    for (int i = 0; i < 50; ++i) {
        // The third argument is the damping time and the fourth the time passed. The value moves
        // within the call, so the runtime is not stepped here.
        animator->SetFloat("Velocity", 1.0f, 0.1f, kDt);
        const float v = animator->GetFloat("Velocity");
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
        // Three calls cover 0.06 s, less than the damping time of 0.1 s, so the value must still
        // be under halfway.
        if (i == 2) {
            EXPECT_LT(v, 0.5f);  // a spring, not a jump
        }
    }
    // Fifty calls make 1 s, ten damping times, which is enough to settle within 0.01.
    EXPECT_NEAR(last, 1.0f, 0.01f);
    // A damping time of 0 sets the value outright, whatever motion the earlier calls left, hence
    // the exact comparison.
    animator->SetFloat("Velocity", 0.0f, 0.0f, kDt);
    EXPECT_EQ(animator->GetFloat("Velocity"), 0.0f);
}

TEST_F(AnimatorTest, BadParameterUseWarnsOncePerName) {
    ControllerBuilder b;
    b.Param("Speed", P::Float).Param("Attack", P::Trigger).Layer("Base", {"A"});
    Play(b.Build());
    // Starts capturing after Play, so messages from building the controller are not counted.
    LogCapture log;
    animator->SetFloat("Sped", 1.0f);
    animator->SetFloat("Sped", 2.0f);
    animator->SetInteger("Speed", 3);
    animator->SetBool("Attack", true);
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(animator->GetBool("Attack"));
    // One warning for 'Sped' despite two calls, one for writing an integer to a float and one for
    // writing a bool to a trigger. The mistyped writes leave their values alone, and reading a
    // trigger with GetBool adds no warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.HasFragment(LogLevel::Warning, "'Sped' does not exist"));

    // The fixture still owns the controller; just the animator lets go of it. Setting a parameter
    // must then warn, and stepping must still work.
    animator->SetController(nullptr);
    animator->SetFloat("Speed", 1.0f);
    rt.Step(kDt);
    EXPECT_TRUE(log.HasFragment(LogLevel::Warning, "no controller"));
}

TEST_F(AnimatorTest, BlendsLayersMasksAndRestoresUnanimatedValues) {
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(hero->transform(), false);
    // Set before Play, so 5 is the arm's value when the controller is bound. It is what the arm
    // falls back to when no clip drives it.
    arm->transform()->SetLocalPosition({5, 0, 0});
    ControllerBuilder b;
    b.Param("Go", P::Bool).Param("Wave", P::Bool);
    b.Layer("Base", {"A", "B"}).Layer("Upper", {"Rest", "Wave"}, 0.5f);
    // Clips with equal ends hold one value, so the expected numbers depend on blending and
    // weights, not on clip time.
    b.Clip(0, "A", testkit::SlideClip("", 0, 0, 1));
    b.Clip(0, "B", testkit::SlideClip("", 10, 10, 1));
    b.Clip(1, "Wave", testkit::SlideClip("Arm", 1, 1, 1));
    b.c->layers[1].mask = {"Arm"};
    b.Transition(0, "A", "B", 0.2f).conditions.push_back({M::If, "Go", 0});
    b.Transition(0, "B", "A").conditions.push_back({M::IfNot, "Go", 0});
    b.Transition(1, "Rest", "Wave").conditions.push_back({M::If, "Wave", 0});
    Play(b.Build());
    rt.Step(kDt);
    EXPECT_NEAR(hero->transform()->localPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(arm->transform()->localPosition().x, 5.0f, 1e-4f);

    animator->SetBool("Go", true);
    animator->SetBool("Wave", true);
    // Wave has no blend time and is fully in after this step, while the hero has just begun its
    // 0.2 s blend.
    rt.Step(kDt);           // blend starts at 0
    rt.StepFrames(5, kDt);  // 0.1 of 0.2 s: halfway
    EXPECT_NEAR(hero->transform()->localPosition().x, 5.0f, 1e-3f);
    // Upper layer at weight 0.5 over the bound value 5: halfway to 1.
    EXPECT_NEAR(arm->transform()->localPosition().x, 3.0f, 1e-3f);
    // At full weight the bound value no longer counts, so the arm sits at the clip's 1.
    animator->SetLayerWeight(1, 1.0f);
    rt.Step(kDt);
    EXPECT_NEAR(arm->transform()->localPosition().x, 1.0f, 1e-3f);

    // Back to A, which does not animate the arm once the upper layer rests: bound value again.
    animator->SetBool("Go", false);
    // The Wave bool stays on, so the upper layer keeps its state and the zero weight alone removes
    // its effect.
    animator->SetLayerWeight(1, 0.0f);
    // Go went off about 0.12 s into the blend. These 0.4 s leave time to finish it and return to
    // A.
    rt.StepFrames(20, kDt);
    EXPECT_NEAR(hero->transform()->localPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(arm->transform()->localPosition().x, 5.0f, 1e-3f);
}

TEST_F(AnimatorTest, UpperLayerTurnsABonePastNinetyDegreesAsAuthored) {
    // A swing held at 100 degrees below a strike at 50 on the same axis: the strike's other
    // axes come from the swing as authored (0, 0), not from another decomposition of the turn
    // (80, 180, 180).
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(hero->transform(), false);
    ControllerBuilder b;
    b.Layer("Base", {"Swing"}).Layer("Hands", {"Strike"});
    auto swing = std::make_unique<AnimationClip>();
    // Both keys are 100, which makes a constant pose. Had the swing been read back as (80, 180,
    // 180), putting the strike's 50 in x would give (50, 180, 180), a turn of 130 degrees.
    swing->SetCurve("Arm", "localEulerAngles.x", AnimationCurve::Linear(0, 100, 1, 100));
    b.Clip(0, "Swing", std::move(swing));
    auto strike = std::make_unique<AnimationClip>();
    strike->SetCurve("Arm", "localEulerAngles.x", AnimationCurve::Linear(0, 50, 1, 50));
    b.Clip(1, "Strike", std::move(strike));
    Play(b.Build());
    // The weight moves the angle from 100 towards 50: at 0.5 it is 100 + 0.5 * (50 - 100) = 75.
    for (const auto& [weight, expected] : {std::pair{1.0f, 50.0f}, {0.5f, 75.0f}, {0.0f, 100.0f}}) {
        SCOPED_TRACE(weight);
        animator->SetLayerWeight(1, weight);
        rt.Step(kDt);
        // Measures the angle between the rotations, because different Euler triples can describe
        // the same turn.
        EXPECT_LT(
            Quaternion::Angle(arm->transform()->localRotation(), Quaternion::Euler(expected, 0, 0)),
            0.1f);
    }
}

TEST_F(AnimatorTest, CodeMovingAPartlyAnimatedBoneKeepsWhatTheClipLeavesAlone) {
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(hero->transform(), false);
    ControllerBuilder b;
    b.Layer("Base", {"Raise"});
    auto raise = std::make_unique<AnimationClip>();
    // The clip drives x alone, for both rotation and position. The other axes belong to whoever
    // last wrote them.
    raise->SetCurve("Arm", "localEulerAngles.x", AnimationCurve::Linear(0, 0, 1, 40));
    raise->SetCurve("Arm", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 1));
    b.Clip(0, "Raise", std::move(raise));
    Play(b.Build());
    rt.StepFrames(10, kDt);
    // Ten steps put the clip at 0.2 s, where x is 40 * 0.2 = 8 degrees and 0.2 units. The code
    // writes those same x values and changes just y.
    arm->transform()->SetLocalRotation(Quaternion::Euler(8, 30, 0));
    arm->transform()->SetLocalPosition({0.2f, 2, 0});
    for (const float t : {0.4f, 0.5f, 0.6f}) {  // the first frame after the change, then later
        SCOPED_TRACE(t);
        rt.StepFrames(t == 0.4f ? 10 : 5, kDt);
        // x has to follow the clip again, while the 30 degrees around y come from the code above.
        EXPECT_LT(
            Quaternion::Angle(arm->transform()->localRotation(), Quaternion::Euler(40 * t, 30, 0)),
            0.05f);
        EXPECT_NEAR(arm->transform()->localPosition().x, t, 1e-4f);
        EXPECT_FLOAT_EQ(arm->transform()->localPosition().y, 2.0f);
    }
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectAlongItsFacing) {
    ControllerBuilder b;
    b.Layer("Base", {"Walk"});
    auto clip = std::make_unique<AnimationClip>();
    // The curve drops from 1 back to 0 at each loop end. Root motion has to carry on across that
    // drop instead of jumping back.
    clip->SetCurve("", "localPosition.z", AnimationCurve::Linear(0, 0, 1, 1));
    clip->SetLoop(true);
    b.Clip(0, "Walk", std::move(clip));
    Play(b.Build());
    hero->transform()->SetLocalPosition({3, 0, 0});
    hero->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));  // facing +x

    animator->SetApplyRootMotion(true);
    rt.StepFrames(125, kDt);  // 2.5 s: two and a half loops
    // The clip's forward z turns into world x with this facing: 3 + 2.5 = 5.5.
    EXPECT_NEAR(hero->transform()->localPosition().x, 5.5f, 1e-2f);
    EXPECT_NEAR(hero->transform()->localPosition().z, 0.0f, 1e-2f);

    // Off: the curve sets the position outright; the sideways position stays.
    animator->SetApplyRootMotion(false);
    rt.StepFrames(10, kDt);  // 2.7 s
    // The clip time runs on through the switch: 2.7 s is 0.7 into the third loop. The value goes
    // straight into local z, whatever the facing.
    EXPECT_NEAR(hero->transform()->localPosition().z, 0.7f, 1e-2f);
    rt.StepFrames(25, kDt);  // 3.2 s
    EXPECT_NEAR(hero->transform()->localPosition().z, 0.2f, 1e-2f);
    EXPECT_NEAR(hero->transform()->localPosition().x, 5.5f, 1e-2f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsStillAndDestroyedChildIsSkipped) {
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(hero->transform(), false);
    ControllerBuilder b;
    b.Layer("Base", {"A"});
    b.Clip(0, "A", testkit::SlideClip("Arm", 0, 1, 1));
    Play(b.Build());
    rt.StepFrames(10, kDt);
    const float x = arm->transform()->localPosition().x;
    // About 0.2 after ten steps. This proves that the arm moved, so that holding still below means
    // something.
    EXPECT_GT(x, 0.15f);
    animator->SetEnabled(false);
    rt.StepFrames(10, kDt);
    EXPECT_FLOAT_EQ(arm->transform()->localPosition().x, x);
    animator->SetEnabled(true);
    // Destroyed at once, not at the end of a frame, so the animator meets the missing child on its
    // next step. The arm pointer must not be used after this.
    Object::DestroyImmediate(arm);
    rt.StepFrames(3, kDt);  // must not touch the destroyed child
    EXPECT_EQ(Current(), "A");
}

TEST_F(AnimatorTest, ParameterSetInUpdateCountsInTheSameFrameAndLateUpdateSeesThePose) {
    ControllerBuilder b;
    b.Param("Go", P::Trigger).Layer("Base", {"Idle", "Run"});
    b.Clip(0, "Run", testkit::SlideClip("", 0, 1, 1.0f));
    b.Transition(0, "Idle", "Run").conditions.push_back({M::If, "Go", 0});
    Play(b.Build());
    auto* probe = hero->AddComponent<FrameProbe>();
    int frame = 0;
    std::string seen;
    float x = -1.0f;
    // Both callbacks refer to locals of this test, so the runtime must not be stepped after the
    // body ends.
    probe->onUpdate = [&] {
        if (++frame == 3)
            animator->SetTrigger("Go");
    };
    // Runs after the animator in the same frame, so it records the state and pose that this frame
    // produced.
    probe->onLateUpdate = [&] {
        seen = Current();
        x = hero->transform()->localPosition().x;
    };
    rt.StepFrames(2, kDt);
    EXPECT_EQ(seen, "Idle");
    rt.Step(kDt);
    EXPECT_EQ(seen, "Run");
    EXPECT_NEAR(x, 0.0f, 1e-5f);  // entered this frame, at the clip's start
    rt.Step(kDt);
    EXPECT_NEAR(x, 0.02f, 1e-4f);  // this frame's sample, not the last one
}
