/*
 * Checks the two ways of calling back and the codecs that read their data. Event holds handlers
 * added in code, while CallbackList runs persistent calls, which name a method on a target object,
 * before its code listeners. Handlers tied to an owner are skipped once that owner is destroyed.
 * Target and Listener write each call as text, so order and arguments can be compared as one list.
 * The last test reads single values through FieldCodec and checks the error texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Keeps its calls in itself, so it can be read only while it is alive. Set writes whole numbers to
// keep the expected strings short.
class Target : public Behaviour {
    HS_OBJECT(Target, Behaviour)
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void Set(float v) { calls.push_back("Set " + std::to_string(static_cast<int>(v))); }
    void Fail() { throw std::runtime_error("target failed"); }
};
// Persistent calls find methods by the names given here, so a method left out would be reported as
// missing.
HS_DEFINE(Target, "Test.Target") {
    c.Method("Hit", &Target::Hit).Method("Set", &Target::Set).Method("Fail", &Target::Fail);
}

// Writes to a journal outside itself, so that calls can be told after it is destroyed.
class Listener : public Behaviour {
    HS_OBJECT(Listener, Behaviour)
    std::vector<std::string>* journal = nullptr;
    // The journal must be set before the first call, as it is used without a null check.
    void Heard(int v) { journal->push_back(gameObject()->name() + " " + std::to_string(v)); }
    bool Ready() const { return true; }
};
// No methods are registered, since the tests bind this class by member pointer and not by name.
HS_DEFINE(Listener, "Test.Listener") {}

// Leaves hasArgument alone, so the method gets whatever Invoke passes unless a test sets a
// constant.
PersistentCall Call(Object* target, std::string method) {
    PersistentCall p;
    p.target = target;
    p.method = std::move(method);
    return p;
}
}  // namespace

TEST(EventTest, FiresInOrderOfAdditionAndToleratesChangesDuringAFire) {
    Event<int> e;
    std::vector<std::string> log;
    // Declared before the first handler, which captures it by reference and reads the id only when
    // fired, after it has been filled in.
    Subscription second = 0;
    e.Add([&](int v) {
        log.push_back("a" + std::to_string(v));
        e.Remove(second);
        // Each fire adds another handler. The one added during the first fire runs in the second
        // as late2, and the one added during the second is not heard at all.
        e.Add([&](int w) { log.push_back("late" + std::to_string(w)); });
    });
    second = e.Add([&](int v) { log.push_back("b" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}))
        << "a fire works on the list as it began";
    log.clear();
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "late2"}));
}

TEST(EventTest, OwnerBoundHandlersSkipADeadOwnerAndStayRemovableByTheirId) {
    Runtime rt;
    std::vector<std::string> journal;
    auto listen = [&](const char* name) {
        auto* l = GameObject::Create(name)->AddComponent<Listener>();
        l->journal = &journal;
        return l;
    };
    Listener* live = listen("live");
    Listener* dead = listen("dead");
    Listener* removed = listen("removed");
    Event<int> e;
    e.Add(live, &Listener::Heard);
    e.Add(dead, &Listener::Heard);
    // The lambda uses a raw pointer, which is valid only because the owner passed beside it keeps
    // the lambda from running after the owner's death.
    e.Add(dead, [dead](int v) { dead->Heard(v); });
    const Subscription id = e.Add(removed, &Listener::Heard);
    CallbackList<int> list;
    list.AddListener(dead, &Listener::Heard);
    list.AddListener(live, [&](int v) { journal.push_back("lambda " + std::to_string(v)); });
    // Bound while both owners are alive; the calls are made after one of them is gone.
    auto liveReady = BindToOwner(live, &Listener::Ready);
    auto deadReady = BindToOwner(dead, &Listener::Ready);

    e.Invoke(1);
    // Destroyed at once, not at the end of a frame, so the second Invoke already meets a dead
    // owner.
    Object::DestroyImmediate(dead->gameObject());
    e.Remove(id);
    e.Invoke(2);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"live 1", "dead 1", "dead 1", "removed 1", "live 2"}));
    // Four handlers were added and one removed by id. The two of the dead owner still count.
    EXPECT_EQ(e.count(), 3u) << "a dead owner's handlers stay until removed, and are skipped";
    journal.clear();
    list.Invoke(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"lambda 3"}));
    // A bound call with a result gives its default for a dead owner.
    EXPECT_TRUE(liveReady());
    // Ready would return true, so false can only be the default value of bool.
    EXPECT_FALSE(deadReady());
}

TEST(CallbackListTest, PersistentCallsThenListenersWithConstantOrPassedArguments) {
    Runtime rt;
    auto* t = GameObject::Create("t")->AddComponent<Target>();
    CallbackList<float> list;
    // Hit takes no parameter although the list passes a float, so the argument is dropped.
    list.persistentCalls.push_back(Call(t, "Hit"));
    PersistentCall constant = Call(t, "Set");
    // A constant replaces the passed value: Invoke(3) reaches this call as 5 and the next one,
    // without a constant, as 3.
    constant.hasArgument = true;
    constant.argument = Value(5.0);
    list.persistentCalls.push_back(constant);
    list.persistentCalls.push_back(Call(t, "Set"));
    list.AddListener(
        [&](float v) { t->calls.push_back("listener " + std::to_string(static_cast<int>(v))); });
    list.Invoke(3.0f);
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Hit", "Set 5", "Set 3", "listener 3"}));
}

TEST(CallbackListTest, FailuresAreLoggedAndTheRestStillRuns) {
    Runtime rt;
    LogCapture log;
    auto* t = GameObject::Create("t")->AddComponent<Target>();
    Ref<Target> gone = GameObject::Create("gone")->AddComponent<Target>();
    CallbackList<> list;
    // Of the four calls one throws, one names an unknown method and one has a dead target. Only
    // the last gets through, which shows that no failure stops the loop.
    list.persistentCalls = {Call(t, "Fail"), Call(t, "Missing"), Call(gone.get(), "Hit"),
                            Call(t, "Hit")};
    Object::DestroyImmediate(gone->gameObject());
    list.Invoke();
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Hit"}));
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "target failed"));
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "has no method 'Missing'"));
}

// An unknown method name is refused when the data is read, before anything is invoked. The [0] in
// the message is the place of the call in the list.
TEST(CallbackListTest, ReadingValidatesMethodNames) {
    Runtime rt;
    auto* t = GameObject::Create("t")->AddComponent<Target>();
    Value item = Value::MakeMap();
    item.Set("target", Value::MakeRef(t));
    item.Set("method", Value("Nope"));
    CallbackList<> list;
    try {
        FieldCodec<CallbackList<>>::Read(list, Value(Value::Array{item}));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[0]: callback target Test.Target on 't' has no method 'Nope'");
    }
}

TEST(FieldCodecTest, ValuesAndTheirErrors) {
    struct Row {
        const char* what;
        std::function<void()> read;
        // Compared as a fragment of the message, so the rows need not repeat the whole text.
        const char* error;  // nullptr: must succeed
    };
    int i = 0;
    float f = 0;
    Vector3 v;
    Color c;
    Quaternion q;
    std::vector<int> list;
    // The rows write to the variables above, which are checked after the loop, so a new row that
    // sets the colour or the rotation would change those results.
    std::vector<Row> rows = {
        {"int", [&] { FieldCodec<int>::Read(i, Value(3.0)); }, nullptr},
        {"fractional int", [&] { FieldCodec<int>::Read(i, Value(3.5)); },
         "expected a whole number"},
        {"string for float", [&] { FieldCodec<float>::Read(f, Value("x")); },
         "expected a number, got a string"},
        {"vector",
         [&] {
             FieldCodec<Vector3>::Read(v, Value(Value::Array{1.0, 2.0, 3.0}));
         },
         nullptr},
        {"short vector", [&] { FieldCodec<Vector3>::Read(v, Value(Value::Array{1.0})); },
         "Vector3 needs 3 numbers, got 1"},
        {"hex colour", [&] { FieldCodec<Color>::Read(c, Value("#ff000080")); }, nullptr},
        {"bad colour", [&] { FieldCodec<Color>::Read(c, Value("red")); }, "is not #rrggbb"},
        {"euler rotation",
         [&] {
             FieldCodec<Quaternion>::Read(q, Value(Value::Array{0.0, 90.0, 0.0}));
         },
         nullptr},
        {"list element",
         [&] {
             FieldCodec<std::vector<int>>::Read(list, Value(Value::Array{1.0, "b"}));
         },
         "[1]: expected a number"},
    };
    for (auto& row : rows) {
        if (row.error == nullptr) {
            EXPECT_NO_THROW(row.read()) << row.what;
            continue;
        }
        try {
            row.read();
            ADD_FAILURE() << row.what << " did not fail";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos)
                << row.what << ": " << e.what();
        }
    }
    // The alpha byte is hex 80, or 128 of 255. The later bad colour row failed without changing
    // it.
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
    // The three numbers are Euler angles in degrees, so 90 about the y axis turns forward into
    // right.
    EXPECT_EQ(q * Vector3::forward, Vector3::right);
}
