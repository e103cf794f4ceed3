/*
 * Checks how clip events reach methods by name, how the Animation component plays a single clip,
 * and how a property registered from outside the animation module can be animated. The tests build
 * objects and clips in code, advance the runtime in steps of 0.02 s and compare counts, positions
 * and colours with values worked out from the elapsed time. Clips and controllers are handed over
 * as raw pointers, so each test keeps the owning pointer alive while it steps.
 */
#include <gtest/gtest.h>

#include "AnimatorTestKit.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationProperties.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"

using namespace engine;
using testkit::ControllerBuilder;

namespace {

constexpr float kDt = 0.02f;

// Receives clip events by name; two of them on one object both hear each event.
class Footsteps : public Behaviour {
    HS_OBJECT(Footsteps, Behaviour)
public:
    // The time is stored with the argument so that a test can tell in which frame the event
    // arrived.
    void Step(std::string foot) { heard.push_back({foot, Time::time()}); }
    void Thud() { ++thuds; }
    std::vector<std::pair<std::string, float>> heard;
    int thuds = 0;
};

// A second receiver that has Thud but no Step, to show that one event goes to each component that
// has the method.
class Echo : public Behaviour {
    HS_OBJECT(Echo, Behaviour)
public:
    void Thud() { ++thuds; }
    int thuds = 0;
};

HS_DEFINE(Footsteps, "Footsteps") {
    c.Method("Step", &Footsteps::Step).Method("Thud", &Footsteps::Thud);
}
HS_DEFINE(Echo, "Echo") {
    c.Method("Thud", &Echo::Thud);
}

// The slide runs from 0 to 0, so the clip moves nothing and serves only for its length of one
// second and its events. The event at 0 is added last, so correct firing cannot rest on the order
// of adding.
std::unique_ptr<AnimationClip> WalkClip(bool loop) {
    auto clip = testkit::SlideClip("", 0, 0, 1.0f, loop);
    clip->SetName("Walk");
    clip->AddEvent({0.25f, "Step", "left"});
    clip->AddEvent({0.75f, "Step", "right"});
    clip->AddEvent({1.0f, "Thud", ""});
    clip->AddEvent({0.0f, "Thud", ""});
    return clip;
}

// Gives `hero` an animator walking the looping walk clip; the controller must outlive it.
std::unique_ptr<AnimatorController> Walk(GameObject& hero) {
    ControllerBuilder b;
    b.Layer("Base", {"Walk"});
    b.Clip(0, "Walk", WalkClip(true));
    auto controller = b.Build();
    hero.AddComponent<Animator>()->SetController(controller.get());
    return controller;
}

}  // namespace

TEST(AnimationEvents, FireOncePerLoopAtTheirTimesOnEveryReceiver) {
    Runtime rt;
    GameObject* hero = GameObject::Create("Hero");
    auto* steps = hero->AddComponent<Footsteps>();
    auto* echo = hero->AddComponent<Echo>();
    const auto controller = Walk(*hero);

    rt.StepFrames(140, kDt);  // 2.8 s
    // Within 2.8 s the two Step events fall due six times, at 0.25, 0.75 and so on up to 2.75; the
    // next would be at 3.25.
    ASSERT_EQ(steps->heard.size(), 6u);
    for (size_t i = 0; i < steps->heard.size(); ++i) {
        // Steps are half a second apart across loops too: i = 3 gives 1.75, the right foot of the
        // second loop.
        const float due = 0.25f + 0.5f * static_cast<float>(i);
        EXPECT_EQ(steps->heard[i].first, i % 2 == 0 ? "left" : "right");
        // Heard in the frame that reaches the event's time.
        EXPECT_GE(steps->heard[i].second, due - 1e-4f);
        EXPECT_LT(steps->heard[i].second, due + kDt + 1e-4f);
    }
    // The events at 0 and at the end both come once per loop: at 0, twice at 1 and at 2.
    EXPECT_EQ(steps->thuds, 5);
    // Both components must have heard the same events, not shared them out.
    EXPECT_EQ(echo->thuds, steps->thuds);
}

TEST(AnimationEvents, MissingReceiverWarnsOncePerName) {
    Runtime rt;
    const auto controller = Walk(*GameObject::Create("Hero"));
    LogCapture log;
    // 110 frames are 2.2 s, in which Step falls due four times and Thud five. Two warnings
    // therefore mean that repeats stay silent.
    rt.StepFrames(110, kDt);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // Step and Thud, each once
    EXPECT_TRUE(log.HasFragment(LogLevel::Warning, "calls 'Step'"));
}

TEST(AnimationComponent, PlaysTheDefaultClipOnceAndHoldsTheLastFrame) {
    Runtime rt;
    GameObject* overlay = GameObject::Create("loadImage");
    GameObject* panel = GameObject::Create("Panel");
    panel->transform()->SetParent(overlay->transform(), false);
    auto clip = testkit::SlideClip("Panel", 0, 4, 0.5f, false);
    // The infinite tangents between the two keys make a step instead of a slope: the value holds
    // at 1 until 0.4 s and is 0 from there on.
    clip->SetCurve("Panel", "activeSelf",
                   AnimationCurve({Keyframe(0, 1, 0, std::numeric_limits<float>::infinity()),
                                   Keyframe(0.4f, 0, std::numeric_limits<float>::infinity(), 0)}));
    clip->AddEvent({0.5f, "Thud", ""});
    auto* steps = overlay->AddComponent<Footsteps>();
    auto* animation = overlay->AddComponent<Animation>();
    // Automatic play is turned off before the clip is set, so the five frames below must leave the
    // panel untouched.
    animation->SetPlayAutomatically(false);
    animation->SetClip(clip.get());
    rt.StepFrames(5, kDt);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FLOAT_EQ(panel->transform()->localPosition().x, 0.0f);

    ASSERT_TRUE(animation->Play());
    EXPECT_TRUE(animation->isPlaying());
    // 0.2 s into a slide from 0 to 4 over 0.5 s gives 4 * 0.2 / 0.5 = 1.6, and the panel is still
    // before its switch at 0.4 s.
    rt.StepFrames(10, kDt);
    EXPECT_NEAR(panel->transform()->localPosition().x, 1.6f, 1e-3f);
    EXPECT_TRUE(panel->activeSelf());
    // This brings the total to 0.6 s, past the end at 0.5 s. The slide must stop at exactly 4, and
    // the event placed on the very end must still fire, once.
    rt.StepFrames(20, kDt);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_NEAR(panel->transform()->localPosition().x, 4.0f, 1e-4f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(steps->thuds, 1);
    rt.StepFrames(10, kDt);
    EXPECT_EQ(steps->thuds, 1);

    ASSERT_TRUE(animation->Play());  // again from the start
    // No frame is stepped after Play, so Play itself has to apply the first frame, which also
    // switches the panel back on.
    EXPECT_NEAR(panel->transform()->localPosition().x, 0.0f, 1e-4f);
    EXPECT_TRUE(panel->activeSelf());

    animation->SetClip(nullptr);
    EXPECT_FALSE(animation->Play());
}

TEST(AnimationComponent, PlaysAutomaticallyWhenEnabledAndLoopsALoopingClip) {
    Runtime rt;
    auto clip = testkit::SlideClip("", 0, 1, 1.0f, true);
    GameObject* spinner = GameObject::Create("Kalash");
    // The object is inactive while it is set up, so the clip is in place before activation starts
    // it.
    spinner->SetActive(false);
    auto* animation = spinner->AddComponent<Animation>();
    animation->SetClip(clip.get());
    EXPECT_FALSE(animation->isPlaying());
    spinner->SetActive(true);
    EXPECT_TRUE(animation->isPlaying());
    // One full loop of 1 s plus 0.5 s of the next, hence x = 0.5 on a slide from 0 to 1.
    rt.StepFrames(75, kDt);  // 1.5 s
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_NEAR(spinner->transform()->localPosition().x, 0.5f, 1e-3f);
}

namespace {

// Stands in for a UI graphic, whose module registers its colour as an animatable property.
class Swatch : public Behaviour {
    HS_OBJECT(Swatch, Behaviour)
public:
    Color color = Color::white;
};
HS_DEFINE(Swatch, "Swatch") {}

// The initialiser runs with the file's static data, so the property is registered before the tests
// run; the bool exists only to give the lambda something to initialise.
const bool kSwatchColor = [] {
    AnimationPropertyType type;
    type.name = "color";
    // The order must match the indices used in read and write below: "color.a" is the fourth
    // component, v[3].
    type.components = {"r", "g", "b", "a"};
    type.bind = [](GameObject& object, AnimatedProperty& out) {
        Swatch* swatch = object.GetComponent<Swatch>();
        if (swatch == nullptr)
            return false;
        out.owner = swatch;
        out.target = swatch;
        // The target arrives as a void pointer, so the cast here and in write must name the type
        // that bind stored.
        out.read = [](void* target, float* v) {
            const Color& c = static_cast<Swatch*>(target)->color;
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
        };
        out.write = [](void* target, const float* v) {
            static_cast<Swatch*>(target)->color = Color(v[0], v[1], v[2], v[3]);
        };
        return true;
    };
    AnimationProperties::Register(std::move(type));
    return true;
}();

}  // namespace

TEST(AnimationComponent, ClipsAnimateRegisteredPropertiesOfOtherModules) {
    Runtime rt;
    GameObject* overlay = GameObject::Create("loadImage");
    auto* swatch = overlay->AddComponent<Swatch>();
    GameObject* bare = GameObject::Create("Bare");
    bare->transform()->SetParent(overlay->transform(), false);
    auto fade = std::make_unique<AnimationClip>();
    fade->SetName("FadeOut");
    fade->SetCurve("", "color.a", AnimationCurve::Linear(0, 1, 1, 0));
    // Bare has no Swatch, so bind returns false for this curve. That must only log a warning and
    // leave the other curve playing.
    fade->SetCurve("Bare", "color.a", AnimationCurve::Linear(0, 1, 1, 0));
    auto* animation = overlay->AddComponent<Animation>();
    LogCapture log;
    animation->SetClip(fade.get());
    ASSERT_TRUE(animation->Play());
    rt.StepFrames(25, kDt);
    EXPECT_NEAR(swatch->color.a, 0.5f, 1e-3f);
    // Code tints it meanwhile: the clip fades on, the tint stays.
    swatch->color = Color(1, 0, 0, swatch->color.a);
    // 25 + 15 frames are 0.8 s, so a fade from 1 to 0 over one second stands at 0.2.
    rt.StepFrames(15, kDt);
    EXPECT_NEAR(swatch->color.a, 0.2f, 1e-3f);
    EXPECT_EQ(swatch->color.r, 1.0f);
    // The swatch began white, with green at 1. As write sets all four channels, green stays 0 only
    // if the current colour is read before the alpha is replaced.
    EXPECT_EQ(swatch->color.g, 0.0f);
    EXPECT_TRUE(log.HasFragment(LogLevel::Warning, "'color.a' of 'Bare', which has none"));
}
