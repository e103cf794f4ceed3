/*
 * Exercises an event channel and the components that listen to it or raise it. A listener
 * registers with its channel when enabled and leaves when disabled; raising walks the list from
 * the last entry to the first and runs each live listener's response. The tests record the answers
 * in order in a shared list of names, so the expected lists pin down both who answered and when.
 * Duplicates, destroyed objects and changes made in the middle of a raise are covered, as is
 * wiring by registered names instead of direct C++ calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "game/level/GameEvent.h"
#include "game/level/GameEventInvoker.h"
#include "game/level/GameEventListener.h"

using engine::GameObject;
using engine::Value;
using New_Logic::Events::GameEvent;
using New_Logic::Events::GameEventInvoker;
using New_Logic::Events::GameEventListener;

namespace {

// A scene object that designer callback lists can call.
class CallRecorder : public engine::Behaviour {
    HS_OBJECT(CallRecorder, engine::Behaviour)
    int hits = 0;
    void Hit() { ++hits; }
};
// Registers Hit by name, because callback lists find their method through the string "Hit" and not
// through a C++ pointer.
HS_DEFINE(CallRecorder, "Test.GameEvent.CallRecorder") {
    c.Method("Hit", &CallRecorder::Hit);
}

class GameEventTest : public ::testing::Test {
protected:
    // A listener on its own active object, wired to `event` before it is enabled (as a scene
    // load does), answering with `response` when given.
    GameEventListener* Listener(const std::string& name, GameEvent* event,
                                std::function<void()> response = nullptr) {
        GameObject* go = GameObject::Create(name);
        // Adding the component to an active object would enable it while Event is still null, and
        // it would register nowhere.
        go->SetActive(false);
        auto* listener = go->AddComponent<GameEventListener>();
        listener->Event = event;
        if (response) {
            listener->Response.AddListener(std::move(response));
        }
        go->SetActive(true);
        return listener;
    }
    // A listener whose response records its name.
    GameEventListener* Recording(const std::string& name) {
        // The name is captured by value because the response runs long after this call has
        // returned.
        return Listener(name, &channel, [this, name] { calls.push_back(name); });
    }

    // Declared before the channel, so the runtime is built first and torn down last.
    engine::Runtime rt;
    GameEvent channel;
    std::vector<std::string> calls;
};

}  // namespace

// Registration order A, B, C is walked backwards. The second raise shows that raising does not use
// up the list.
TEST_F(GameEventTest, LastRegisteredAnswersFirst) {
    Recording("A");
    Recording("B");
    Recording("C");
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
    calls.clear();
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(GameEventTest, ListenersJoinWhileEnabledAndLeaveWhenDisabled) {
    GameEventListener* a = Recording("A");
    GameEventListener* b = Recording("B");
    struct Row {
        const char* step;
        std::function<void()> act;
        std::vector<std::string> answers;
    };
    // The rows build on each other. The channel's list goes from A, B to B, then empty, then A,
    // then A, B, and finally B; each answer list is that list read backwards. Reordering or
    // removing a row changes what the later ones expect.
    const std::vector<Row> rows = {
        {"both enabled", [] {}, {"B", "A"}},
        {"A's object deactivated", [&] { a->gameObject()->SetActive(false); }, {"B"}},
        {"B's component disabled", [&] { b->SetEnabled(false); }, {}},
        {"A back: now registered after B would be",
         [&] { a->gameObject()->SetActive(true); },
         {"A"}},
        {"B back: registered last, answers first", [&] { b->SetEnabled(true); }, {"B", "A"}},
        {"A destroyed at the end of the frame",
         [&] {
             // Destroy is deferred, so without the step A would still be registered when the
             // channel is raised.
             engine::Object::Destroy(a->gameObject());
             rt.Step(0.02f);
         },
         {"B"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        r.act();
        calls.clear();
        channel.Raise();
        EXPECT_EQ(calls, r.answers);
    }
}

TEST_F(GameEventTest, ListenerWithoutResponseOrChannelIsHarmless) {
    Recording("A");
    Listener("silent", &channel);
    GameEventListener* unwired =
        Listener("unwired", nullptr, [this] { calls.push_back("unwired"); });
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    // The two entries are A and "silent": a missing response does not keep a listener out of the
    // list, a missing channel does.
    EXPECT_EQ(channel.listeners().size(), 2u);
    // Enabling, disabling and Init without a channel do nothing.
    unwired->Init();
    unwired->SetEnabled(false);
    unwired->SetEnabled(true);
    EXPECT_EQ(channel.listeners().size(), 2u);
}

TEST_F(GameEventTest, DestroyedChannelCountsAsUnset) {
    auto doomed = std::make_unique<GameEvent>();
    GameEventListener* l = Listener("L", doomed.get(), [this] { calls.push_back("L"); });
    engine::Object::DestroyImmediate(doomed.get());
    // The unique_ptr still owns the memory, so a raw pointer would stay non-null here; Event tests
    // false because it tracks whether the engine object has been destroyed.
    EXPECT_FALSE(l->Event);
    l->SetEnabled(false);  // must not reach the dead channel
    l->Init();
    SUCCEED();
}

TEST_F(GameEventTest, InitWhileEnabledRegistersTwice) {
    Recording("A");
    GameEventListener* b = Recording("B");
    // Init registers without checking for an existing entry, so the list becomes A, B, B.
    b->Init();
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "B", "A"}));

    b->SetEnabled(false);  // removes only the first of B's two entries
    calls.clear();
    channel.Raise();
    // B still answers although its component is disabled: the entry that is left in the list
    // decides, not the enabled state.
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(channel.listeners().size(), 2u);
}

TEST_F(GameEventTest, UnregisterRemovesFirstOccurrenceOnly) {
    GameEventListener* a = Recording("A");
    GameEventListener* b = Recording("B");
    channel.RegisterListener(a);  // A, B, A
    // The entry at index 0 goes, leaving B, A. The later registration survives, so in the raise
    // below A answers before B.
    channel.UnregisterListener(a);
    ASSERT_EQ(channel.listeners().size(), 2u);
    EXPECT_EQ(channel.listeners()[0].get(), b);
    EXPECT_EQ(channel.listeners()[1].get(), a);

    GameEventListener* stranger = Listener("stranger", nullptr);
    channel.UnregisterListener(stranger);  // not registered: nothing changes
    channel.UnregisterListener(nullptr);
    EXPECT_EQ(channel.listeners().size(), 2u);
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(GameEventTest, ResponseThatDisablesItsOwnListenerDoesNotStopTheWalk) {
    Recording("A");
    Recording("B");
    // Declared ahead of the listener because the response refers to it; it is assigned before the
    // raise first runs the response.
    GameEventListener* c = nullptr;
    c = Listener("C", &channel, [&] {
        calls.push_back("C");
        // C leaves from index 2, so D slides down into that slot. The walk moves on to index 1,
        // which is still B, so nobody is skipped or repeated.
        c->gameObject()->SetActive(false);
    });
    Recording("D");
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"D", "C", "B", "A"}));
    calls.clear();
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"D", "B", "A"}));
}

// What other listeners' changes during a raise do: the walk reads the list afresh by index.
TEST_F(GameEventTest, ChangesToOtherListenersDuringARaise) {
    struct Row {
        const char* name;
        std::function<void(GameEvent&, std::vector<engine::Ref<GameEventListener>>&)>
            responseOfLast;
        std::vector<std::string> answers;
    };
    const std::vector<Row> rows = {
        {"an added listener waits for the next raise",
         [this](GameEvent& ch, auto&) {
             // The new entry lands at index 3 while the walk is at 2 and moving down, so it is not
             // reached.
             Listener("late", &ch, [this] { calls.push_back("late"); });
         },
         {"last", "B", "A"}},
        {"removing itself and the first listener ends the walk safely",
         [](GameEvent&, auto& ls) {
             // The list A, B, last shrinks to just B. Index 1 is now past the end and must be
             // passed over, then index 0 finds B.
             ls[2]->SetEnabled(false);
             ls[0]->SetEnabled(false);
         },
         {"last", "B"}},
        {"removing everything ends the walk",
         [](GameEvent&, auto& ls) {
             // The list is empty afterwards, so the remaining indices 1 and 0 must both be checked
             // against its current size.
             for (const auto& l : ls) {
                 l->SetEnabled(false);
             }
         },
         {"last"}},
        // The entries still to visit slide down one index, so the current one answers again.
        {"removing an earlier listener shifts the walk",
         [](GameEvent&, auto& ls) { engine::Object::DestroyImmediate(ls[1]->gameObject()); },
         {"last", "last", "A"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameEvent local;
        std::vector<engine::Ref<GameEventListener>> ls;
        calls.clear();
        ls.push_back(Listener("A", &local, [this] { calls.push_back("A"); }));
        ls.push_back(Listener("B", &local, [this] { calls.push_back("B"); }));
        // Limits the change to one run. In the last row "last" answers twice, and a second run
        // would go through ls[1], whose listener is already destroyed.
        bool fired = false;
        ls.push_back(Listener("last", &local, [&] {
            calls.push_back("last");
            if (!fired) {
                fired = true;
                r.responseOfLast(local, ls);
            }
        }));
        local.Raise();
        EXPECT_EQ(calls, r.answers);
        for (const auto& l : ls) {
            // The last row has already destroyed B, and its Ref then tests false.
            if (l) {
                engine::Object::DestroyImmediate(l->gameObject());
            }
        }
    }
}

TEST_F(GameEventTest, DestroyedListenerLeftInTheListIsSkipped) {
    Recording("A");
    GameEventListener* b = Recording("B");
    b->Init();  // two entries; destruction's on-disable removes one
    // The list is now A and a dead B, so the raise meets the dead entry first and must step over
    // it to reach A.
    engine::Object::DestroyImmediate(b->gameObject());
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(GameEventTest, DesignerWiringThroughRegisteredFields) {
    GameObject* target = GameObject::Create("target");
    auto* recorder = target->AddComponent<CallRecorder>();

    GameObject* go = GameObject::Create("listener");
    go->SetActive(false);
    auto* listener = go->AddComponent<GameEventListener>();
    const engine::ClassInfo& info = listener->GetClassInfo();
    ASSERT_NE(info.FindField("Event"), nullptr);
    ASSERT_NE(info.FindField("Response"), nullptr);
    info.FindField("Event")->assign(listener, Value::MakeRef(&channel));
    // One callback entry is a map naming the target object and its method; Response takes an array
    // of such maps.
    Value call = Value::MakeMap();
    call.Set("target", Value::MakeRef(recorder));
    call.Set("method", "Hit");
    info.FindField("Response")->assign(listener, Value(Value::Array{call}));
    go->SetActive(true);

    channel.Raise();
    EXPECT_EQ(recorder->hits, 1);

    // Init and OnEventRaised are callable by name.
    info.FindMethod("Init")->call(listener, nullptr);
    channel.Raise();
    // The first raise gave 1 hit. Init added a second registration, so this raise adds 2, and the
    // direct call below brings the total to 4.
    EXPECT_EQ(recorder->hits, 3);
    info.FindMethod("OnEventRaised")->call(listener, nullptr);
    EXPECT_EQ(recorder->hits, 4);
}

TEST_F(GameEventTest, InvokerRaisesTheGivenChannel) {
    Recording("A");
    auto* invoker = GameObject::Create("button")->AddComponent<GameEventInvoker>();
    invoker->InvokeEvent(&channel);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));

    // As a designer callback: the channel is the call's constant argument.
    const engine::MethodInfo* method = invoker->GetClassInfo().FindMethod("InvokeEvent");
    ASSERT_NE(method, nullptr);
    ASSERT_EQ(method->arity, 1);
    // The method takes a pointer to its arguments, so the value needs a name and must outlive the
    // call.
    const Value argument = Value::MakeRef(&channel);
    method->call(invoker, &argument);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "A"}));

    // Channel raise is callable by name too (e.g. from a button's click list).
    channel.GetClassInfo().FindMethod("Raise")->call(&channel, nullptr);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(GameEventTest, InvokerWithoutChannelFailsLoudly) {
    auto* invoker = GameObject::Create("button")->AddComponent<GameEventInvoker>();
    EXPECT_THROW(invoker->InvokeEvent(nullptr), engine::NullReferenceError);

    // Wired in a designer list, the failure is logged and the list goes on.
    auto* recorder = invoker->gameObject()->AddComponent<CallRecorder>();
    engine::CallbackList<> click;
    click.persistentCalls.push_back({invoker, "InvokeEvent", true, Value()});
    // Placed after the failing entry on purpose: its hit proves that the list went on past the
    // error.
    click.persistentCalls.push_back({recorder, "Hit", false, Value()});
    engine::LogCapture log;
    click.Invoke();
    EXPECT_TRUE(log.HasFragment(engine::LogLevel::Error, "InvokeEvent without an event channel"));
    EXPECT_EQ(recorder->hits, 1);
}
