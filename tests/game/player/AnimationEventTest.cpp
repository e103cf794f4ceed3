/*
 * Covers the links between the player's animation and game code: events called from clips, an
 * animator flag that follows the touch, and state hooks that raise game events. Each test fills a
 * PlayerWorld scene in the Open callback, steps it, and reads counters, callback lists or animator
 * parameters. A probe component takes the clip's calls by name, and a small controller built in
 * code lets the hooks be tested without any clip.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Registration.h"
#include "game/level/GameEvent.h"
#include "game/level/GameEventListener.h"
#include "game/player/AnimationEvent.h"
#include "game/player/AnimatorController.h"
#include "game/player/TrailBehaviour.h"
#include "game/player/WeaponColliderBehaviour.h"
#include "tests/game/player/PlayerWorld.h"

using hs_test::PlayerWorld;

namespace {

// Stands in for the furniture breaker: counts the calls the clips make by name.
class BatProbe : public engine::Behaviour {
    HS_OBJECT(BatProbe, engine::Behaviour)

    int plays = 0;
    int stops = 0;
    // A start and a stop are counted apart, so a missing half of the pair shows up.
    void PlaySoundBat() { ++plays; }
    void StopSoundBat() { ++stops; }
};

}  // namespace

// Calls by name find a method through this registration, so the strings must match the names used
// by the clip exactly. It stands outside the unnamed namespace, which is closed above and opened
// again below.
HS_DEFINE(BatProbe, "Test.BatProbe") {
    c.Method("PlaySoundBat", &BatProbe::PlaySoundBat)
        .Method("StopSoundBat", &BatProbe::StopSoundBat);
}

namespace {

TEST(AnimationEventTest, EntryPointsFireTheCallbackLists) {
    PlayerWorld w;
    AnimationEvent* events = nullptr;
    w.Open([&](engine::Scene& scene) {
        events = engine::GameObject::CreateIn(scene, "Model")->AddComponent<AnimationEvent>();
    });
    std::vector<std::string> fired;
    events->Action.Add([&] { fired.push_back("Action"); });
    events->StartAttack.Add([&] { fired.push_back("StartAttack"); });
    events->Event();
    events->Event_2();
    events->StartAnimationAttack();
    // Three calls leave four entries, so one call can fire more than one callback; the check fixes
    // the combined order.
    EXPECT_EQ(fired, (std::vector<std::string>{"Action", "Action", "StartAttack", "StartAttack"}));
    events->StartComplexAttack();
    // Attack() is a flag held between the start and finish calls, not a one-off signal.
    EXPECT_TRUE(events->Attack());
    events->FinishComplexAttack();
    EXPECT_FALSE(events->Attack());
    // Without a receiver a call by name goes nowhere.
    w.world.log.Clear();
    // _invokable was not set in this test, so the call has no target; it must be dropped without
    // an error. The log was cleared so that only this call is counted.
    events->InvokeMethod("PlaySoundBat");
    w.Step();
    EXPECT_EQ(w.world.log.Count(engine::LogLevel::Error), 0);
}

// The bat controller's standing strike loops every 0.8 s and calls the breaker's sound entry
// points by name through the model's event receiver.
TEST(AnimationEventTest, TheStrikeClipReachesTheBreakerByName) {
    PlayerWorld w;
    engine::Animator* animator = nullptr;
    BatProbe* probe = nullptr;
    w.Open([&](engine::Scene& scene) {
        engine::GameObject* root = engine::GameObject::CreateIn(scene, "Player");
        probe = root->AddComponent<BatProbe>();
        engine::GameObject* model = engine::GameObject::CreateIn(scene, "Model", root->transform());
        animator = model->AddComponent<engine::Animator>();
        animator->SetController(w.batController.get());
        // The clip plays on the model while the probe sits on the parent, so the event receiver
        // needs this reference to pass calls on.
        hs_test::SetField(model->AddComponent<AnimationEvent>(), "_invokable",
                          hs_test::RefTo(probe));
    });
    w.Step(5);
    // The strike has not been chosen yet, so no sound call may arrive before the parameter is set
    // below.
    EXPECT_EQ(probe->plays, 0);
    animator->SetInteger("BaseLayer", 0);
    w.Step(80);
    // Two plays matched by two stops show that the clip has looped and that its events fire again
    // on each pass.
    EXPECT_EQ(probe->plays, 2);
    EXPECT_EQ(probe->stops, 2);
    // The counts alone would not show an event that found no receiver; that would appear as a
    // warning.
    EXPECT_FALSE(w.world.log.HasFragment(engine::LogLevel::Warning, "no behaviour"));
}

TEST(AnimatorControllerTest, HitMirrorsTheTouch) {
    PlayerWorld w;
    engine::Animator* animator = nullptr;
    w.Open([&](engine::Scene& scene) {
        engine::GameObject* go = engine::GameObject::CreateIn(scene, "Model");
        animator = go->AddComponent<engine::Animator>();
        animator->SetController(w.batController.get());
        hs_test::SetField(go->AddComponent<AnimatorController>(), "animator",
                          hs_test::RefTo(animator));
    });
    w.Press({100.0f, 100.0f});
    w.Step();
    EXPECT_TRUE(animator->GetBool("Hit"));
    // Dragging the finger must not clear the flag; only lifting it does.
    w.MoveTo({300.0f, 400.0f});
    w.Step(3);
    EXPECT_TRUE(animator->GetBool("Hit"));
    w.Release();
    w.Step();
    EXPECT_FALSE(animator->GetBool("Hit"));
}

// A two-state controller whose "Strike" state carries both hooks.
std::unique_ptr<engine::AnimatorController> HookedController(New_Logic::Events::GameEvent* end,
                                                             New_Logic::Events::GameEvent* begin,
                                                             New_Logic::Events::GameEvent* off) {
    using engine::AnimatorConditionMode;
    // The hooks keep raw pointers to the three events passed in, so the caller's events have to
    // stay alive while the controller is in use.
    auto c = std::make_unique<engine::AnimatorController>();
    engine::AnimatorControllerParameter go;
    go.name = "Go";
    go.type = engine::AnimatorControllerParameterType::Bool;
    c->parameters.push_back(go);
    engine::AnimatorControllerLayer layer;
    layer.name = "Base";
    engine::AnimatorState rest, strike;
    rest.name = "Rest";
    strike.name = "Strike";
    engine::AnimatorStateTransition in, out;
    // Destinations are indexes into layer.states, filled below as rest 0 and strike 1; reordering
    // that list would redirect both transitions.
    in.destinationState = 1;
    in.conditions.push_back({AnimatorConditionMode::If, "Go", 0.0f});
    out.destinationState = 0;
    out.conditions.push_back({AnimatorConditionMode::IfNot, "Go", 0.0f});
    rest.transitions.push_back(in);
    strike.transitions.push_back(out);
    engine::StateHookSpec trail{&engine::ClassOf<TrailBehaviour>(),
                                {{"_onEndAttack", engine::Value::MakeRef(end)},
                                 {"_onBeginAttack", engine::Value::MakeRef(begin)}}};
    engine::StateHookSpec collider{&engine::ClassOf<WeaponColliderBehaviour>(),
                                   {{"_disableColliderEvent", engine::Value::MakeRef(off)}}};
    // States are copied into the layer on the next line, so transitions and hooks have to be
    // complete before it. The trail hook comes first, which matches the order of the events seen
    // on leaving.
    strike.hooks = {trail, collider};
    layer.states = {rest, strike};
    c->layers.push_back(layer);
    c->Validate("hooked");
    return c;
}

TEST(StateHookTest, AttackStatesRaiseTheirChannels) {
    PlayerWorld w;
    New_Logic::Events::GameEvent end, begin, off;
    std::vector<std::string> raised;
    auto controller = HookedController(&end, &begin, &off);
    engine::Animator* animator = nullptr;
    w.Open([&](engine::Scene& scene) {
        for (auto [channel, name] : {std::pair{&end, "end"}, {&begin, "begin"}, {&off, "off"}}) {
            auto* listener = engine::GameObject::CreateIn(scene, name)
                                 ->AddComponent<New_Logic::Events::GameEventListener>();
            listener->Event = channel;
            // The name is copied into the listener because the loop variable ends with each pass;
            // the result list outlives them all and is held by reference.
            listener->Response.AddListener(
                [&raised, n = std::string(name)] { raised.push_back(n); });
        }
        animator = engine::GameObject::CreateIn(scene, "Model")->AddComponent<engine::Animator>();
        animator->SetController(controller.get());
    });
    animator->SetBool("Go", true);
    w.Step();
    // Entering the strike raises the event bound to _onEndAttack, and nothing else.
    EXPECT_EQ(raised, std::vector<std::string>{"end"});
    animator->SetBool("Go", false);
    w.Step();
    // Leaving it raises the one bound to _onBeginAttack and then the collider event. Going by the
    // field names one would expect the first two the other way round.
    EXPECT_EQ(raised, (std::vector<std::string>{"end", "begin", "off"}));
}

}  // namespace
