/*
 * Checks on which frame coroutines and delayed calls resume. Routines append the current frame
 * count to a log, so an expected list of strings fixes both the order and the exact frame. Frames
 * advance when a test steps the Runtime by 0.02 s, so wait times can be counted out in frames.
 * Routines belong to the Host they are started on and stop when its object is switched off, while
 * a Task runs apart from it unless its delay is bound to an owner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Task.h"

using namespace engine;

namespace {
class Host : public Behaviour {
    HS_OBJECT(Host, Behaviour)
    std::vector<std::string> log;
    int pings = 0;
    void Ping() { ++pings; }

    Routine Waits(float seconds) {
        log.push_back("begin");
        co_await WaitForSeconds(seconds);
        log.push_back("after " + std::to_string(Time::frameCount()));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            log.push_back("frame " + std::to_string(Time::frameCount()));
        }
    }
    Routine Realtime() {
        // Steps of 0.02 s add up to 0.02, 0.04 and 0.06, so this wait is over on frame 3, even
        // with the time scale at 0.
        co_await WaitForSecondsRealtime(0.05f);
        log.push_back("real " + std::to_string(Time::frameCount()));
    }
    Routine EndOfFrames() {
        co_await EndOfFrame();
        log.push_back("end " + std::to_string(Time::frameCount()));
        // A wait begun at the end of a frame must last until the end of the next one, hence "end
        // 1" and then "end 2".
        co_await EndOfFrame();
        log.push_back("end " + std::to_string(Time::frameCount()));
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }
    // The coroutine keeps the pointer and not the value, so the caller's bool must outlive the
    // wait.
    Routine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until " + std::to_string(Time::frameCount()));
    }
};
HS_DEFINE(Host, "Test.Host") {
    c.Method("Ping", &Host::Ping);
}

// Takes its arguments by value so that they live in the coroutine's frame; references could dangle
// once the caller moves on. The Ref is tested after the delay, so it tells whether the host exists
// at that time.
Task Delayed(std::shared_ptr<std::vector<std::string>> out, Ref<Host> host, int ms) {
    co_await Delay(ms);
    out->push_back(std::string(host ? "host alive" : "host gone") + " at " +
                   std::to_string(Time::frameCount()));
}

// Notes when its frame is freed.
struct FrameEnd {
    std::shared_ptr<std::vector<std::string>> out;
    ~FrameEnd() { out->push_back("frame freed"); }
};

Task DelayedFor(std::shared_ptr<std::vector<std::string>> out, Host* host, int ms) {
    // Lives in the coroutine's frame, so its destructor runs when the body ends and also when a
    // suspended frame is destroyed. Either way an entry is left.
    const FrameEnd end{out};
    co_await Delay(ms, *host);
    // Uses the raw pointer after the wait. That relies on the delay being bound to host: once the
    // owner is destroyed, this line is not reached.
    out->push_back(host->name() + " resumed");
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { host = GameObject::Create("host")->AddComponent<Host>(); }
    Runtime rt;
    Host* host = nullptr;
};
}  // namespace

TEST(RoutineWaits, ResumeOnTheRightFrame) {
    struct Row {
        const char* name;
        std::function<Routine(Host*)> make;
        std::vector<std::string> expected;
    };
    std::vector<Row> rows = {
        {"0.1 s of game time at 0.02 s frames",
         [](Host* h) { return h->Waits(0.1f); },
         {"begin", "after 5"}},
        {"zero seconds waits one frame", [](Host* h) { return h->Waits(0); }, {"begin", "after 1"}},
        {"next frame three times",
         [](Host* h) { return h->Frames(); },
         {"frame 1", "frame 2", "frame 3"}},
        {"real time ignores the time scale",
         [](Host* h) {
             Time::SetTimeScale(0);
             return h->Realtime();
         },
         {"real 3"}},
        {"end of frame, twice", [](Host* h) { return h->EndOfFrames(); }, {"end 1", "end 2"}},
    };
    for (auto& row : rows) {
        Runtime rt;
        Host* h = GameObject::Create("host")->AddComponent<Host>();
        h->StartRoutine(row.make(h));
        rt.StepFrames(8, 0.02f);
        EXPECT_EQ(h->log, row.expected) << row.name;
    }
}

TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZero) {
    host->StartRoutine(host->Waits(0.05f));
    Time::SetTimeScale(0);
    // Ten frames pass but no game time does, so the log holds just "begin". Back at scale 1, three
    // frames give 0.06 s, enough for the 0.05 s wait.
    rt.StepFrames(10, 0.02f);
    EXPECT_EQ(host->log.size(), 1u);
    Time::SetTimeScale(1);
    rt.StepFrames(3, 0.02f);
    EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(RoutineTest, StoppedByDeactivationAndByStopAndStartableAgain) {
    host->StartRoutine(host->Frames());
    rt.Step(0.02f);
    // Frames count on while the object is off: 1 before, 2 to 4 here, so the routine started later
    // logs "frame 5". It logs that once, as switching the object on again does not revive the old
    // routine.
    host->gameObject()->SetActive(false);
    rt.StepFrames(3, 0.02f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"frame 1"}));
    host->gameObject()->SetActive(true);
    RoutineHandle h = host->StartRoutine(host->Frames());
    EXPECT_NE(h, 0u);
    rt.Step(0.02f);
    host->StopRoutine(h);
    rt.StepFrames(3, 0.02f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"frame 1", "frame 5"}));
    host->StartRoutine(host->Frames());
    host->StopAllRoutines();
    rt.StepFrames(2, 0.02f);
    EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutinesRunning) {
    host->StartRoutine(host->Frames());
    host->SetEnabled(false);
    rt.StepFrames(3, 0.02f);
    EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
    LogCapture log;
    host->gameObject()->SetActive(false);
    EXPECT_EQ(host->StartRoutine(host->Frames()), 0u);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEnds) {
    LogCapture log;
    host->StartRoutine(host->Throws());
    rt.StepFrames(3, 0.02f);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "routine broke"));
}

TEST_F(RoutineTest, WaitUntilChecksOnLaterFrames) {
    bool flag = false;
    host->StartRoutine(host->Until(&flag));
    rt.StepFrames(2, 0.02f);
    flag = true;
    rt.StepFrames(2, 0.02f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"until 3"}));
}

TEST_F(RoutineTest, DelayedTasksOutliveTheirBehaviour) {
    auto out = std::make_shared<std::vector<std::string>>();
    // With 20 ms frames the 10 ms delay ends on frame 1 and the 50 ms one on frame 3, at 60 ms.
    // The longer one is started first, so the output follows the due time and not the start order.
    Delayed(out, host, 50);
    Delayed(out, host, 10);
    Object::Destroy(host->gameObject());
    Time::SetTimeScale(0);  // real milliseconds, not game time
    rt.StepFrames(5, 0.02f);
    EXPECT_EQ(*out, (std::vector<std::string>{"host alive at 1", "host gone at 3"}))
        << "the host is destroyed at the end of frame 1, after the 10 ms task ran";
}

TEST_F(RoutineTest, ADelayBoundToItsOwnerEndsTheTaskOnceTheOwnerIsDestroyed) {
    auto out = std::make_shared<std::vector<std::string>>();
    DelayedFor(out, host, 10);
    Host* gone = GameObject::Create("gone")->AddComponent<Host>();
    DelayedFor(out, gone, 10);
    // Destroys the owner while its delay is pending. No "frame freed" is expected ahead of "host
    // resumed", so this call does not itself free the waiting coroutine.
    Object::DestroyImmediate(gone->gameObject());
    Time::SetTimeScale(0);
    rt.StepFrames(3, 0.02f);
    EXPECT_EQ(*out, (std::vector<std::string>{"host resumed", "frame freed", "frame freed"}))
        << "the live owner's task runs to its end, the dead owner's is freed unresumed";
}

TEST(DelayedTasks, DroppedAtShutdown) {
    auto out = std::make_shared<std::vector<std::string>>();
    {
        Runtime rt;
        // Still waiting when the block ends the Runtime. The test keeps its own share of out,
        // where an entry would mean the task had been resumed.
        Delayed(out, nullptr, 1000);
        rt.Step(0.02f);
    }
    EXPECT_TRUE(out->empty());
}

TEST_F(RoutineTest, InvokeByNameAfterADelayAndRepeating) {
    host->Invoke("Ping", 0.05f);
    EXPECT_TRUE(host->IsInvoking("Ping"));
    rt.StepFrames(2, 0.02f);
    EXPECT_EQ(host->pings, 0);
    rt.StepFrames(1, 0.02f);
    EXPECT_EQ(host->pings, 1);
    EXPECT_FALSE(host->IsInvoking("Ping"));
    // The third argument repeats the call. Due after 0.02 s and again every 0.02 s, it runs in
    // each of the four frames and takes the count from 1 to 5.
    host->Invoke("Ping", 0.02f, 0.02f);
    rt.StepFrames(4, 0.02f);
    EXPECT_EQ(host->pings, 5);
    host->CancelInvoke("Ping");
    rt.StepFrames(4, 0.02f);
    EXPECT_EQ(host->pings, 5);
    LogCapture log;
    host->Invoke("Nope", 0);
    rt.Step(0.02f);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "Trying to Invoke method: Test.Host.Nope couldn't be called."));
}
