/*
 * Checks how the input system picks a pointer source, turns its samples into down, held and up,
 * and records them to a file for replay. Tests get the system from a Runtime, choose a source or
 * send window events, then step frames and read the static Pointer after each one. Recordings are
 * loaded back and either inspected or fed to a ScriptedPointer in a second Runtime, whose frames
 * must match the first run.
 */
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Pointer.h"
#include "engine/input/PointerRecording.h"
#include "engine/input/ScriptedPointer.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

using StoredProgress = std::vector<std::pair<std::string, int32_t>>;

struct Frame {
    bool down, held, up;
    Vector2 position;
};

// Entry i is what Pointer reports after step i of this call, counted from 0 each time and not from
// the start of the Runtime.
std::vector<Frame> StepAndWatch(Runtime& rt, int frames, float dt = 1.0f / 60.0f) {
    std::vector<Frame> seen;
    for (int i = 0; i < frames; ++i) {
        rt.Step(dt);
        seen.push_back({Pointer::down(), Pointer::held(), Pointer::up(), Pointer::position()});
    }
    return seen;
}

TEST(InputSystemTest, ScriptFeedsThePointerFromTheNextFrame) {
    Runtime rt;
    auto& input = rt.GetOrAdd<InputSystem>();
    // Frame 1 is the second step, so f[0] shows nothing, f[1] the press and f[2] the release.
    input.Use<ScriptedPointer>().Tap(1, {30, 40});
    const auto f = StepAndWatch(rt, 3);
    EXPECT_FALSE(f[0].held);
    EXPECT_TRUE(f[1].down && f[1].held);
    EXPECT_EQ(f[1].position, Vector2(30, 40));
    EXPECT_TRUE(f[2].up && !f[2].held);
}

TEST(InputSystemTest, WindowEventsDriveThePointerUnlessAnotherSourceIsInUse) {
    Runtime rt;
    auto& input = rt.GetOrAdd<InputSystem>();
    input.window().Press({5, 6});
    EXPECT_TRUE(StepAndWatch(rt, 1)[0].down);
    // A script with nothing queued leaves the pointer up, so the window's hold is over, and the
    // new window press below does not show while the script is in use.
    input.Use<ScriptedPointer>();
    input.window().Release({5, 6});
    input.window().Press({7, 8});
    EXPECT_FALSE(StepAndWatch(rt, 1)[0].held);
    input.UseWindow();
    // The events that came while the script was in use are gone.
    EXPECT_TRUE(StepAndWatch(rt, 1)[0].down);
}

// A bot-like source that holds the pointer down at (1, 1) throughout.
class HoldingSource : public PointerSource {
public:
    explicit HoldingSource(bool yields) : yields_(yields) {}
    // Counts its calls, so a test can tell that the source is still asked while its answer is not
    // used.
    PointerSample Sample() override {
        ++sampled;
        return {true, {1, 1}};
    }
    bool yieldsToWindow() const override { return yields_; }
    int sampled = 0;

private:
    bool yields_;
};

TEST(InputSystemTest, APersonsPressWinsOverASourceThatYields) {
    for (const bool yields : {true, false}) {
        SCOPED_TRACE(yields);
        Runtime rt;
        auto& input = rt.GetOrAdd<InputSystem>();
        auto& source = input.Use<HoldingSource>(yields);
        EXPECT_TRUE(StepAndWatch(rt, 1)[0].down);
        input.window().Press({50, 60});
        auto f = StepAndWatch(rt, 3);
        if (!yields) {
            // A source that does not yield keeps an unbroken hold: held without a new down, and
            // still at (1, 1) despite the window's press.
            EXPECT_TRUE(f[0].held && !f[0].down && f[0].position == Vector2(1, 1));
            continue;
        }
        // The source's hold ends, then the person's press starts where they touched.
        EXPECT_TRUE(f[0].up);
        EXPECT_TRUE(f[1].down);
        EXPECT_EQ(f[1].position, Vector2(50, 60));
        EXPECT_TRUE(f[2].held && f[2].position == Vector2(50, 60));
        input.window().Release({52, 61});
        f = StepAndWatch(rt, 2);
        EXPECT_TRUE(f[0].up);
        EXPECT_EQ(f[0].position, Vector2(52, 61));
        // Then the source has the pointer again, and it was sampled all along.
        EXPECT_TRUE(f[1].down && f[1].position == Vector2(1, 1));
        // The test has made 1 + 3 + 2 = 6 steps, so the source was sampled once for each, even
        // while the person had the pointer.
        EXPECT_EQ(source.sampled, 6);
    }
}

TEST(InputSystemTest, RecordingKeepsFrameTimesChecksAndTheEnd) {
    const fs::path file = fs::path(testing::TempDir()) / "hs-input-times.rec";
    {
        Runtime rt;
        auto& input = rt.GetOrAdd<InputSystem>();
        PointerRecordingStart start;
        start.width = 360;
        start.store = {{"LevelSave", 4}};
        input.RecordTo(file, start);
        input.RecordCheck(7);  // before any frame: nothing to check after
        // Both frames last 0.02 s with nothing pressed, so just frame 0 is written as a keyframe.
        // Frame 2 lasts 0.05 s, and that change alone makes the second one. The check taken in
        // between belongs to frame 1, the last one stepped by then.
        StepAndWatch(rt, 2, 0.02f);
        input.RecordCheck(0xabcull);
        StepAndWatch(rt, 1, 0.05f);
        input.StopRecording();
    }
    const PointerRecording rec = PointerRecording::Load(file);
    EXPECT_EQ(rec.start.width, 360);
    EXPECT_EQ(rec.start.store, StoredProgress({{"LevelSave", 4}}));
    ASSERT_EQ(rec.keyframes.size(), 2u);
    EXPECT_EQ(rec.keyframes[0].frameTime, 0.02f);
    EXPECT_EQ(rec.keyframes[1].frame, 2);
    EXPECT_EQ(rec.keyframes[1].frameTime, 0.05f);
    ASSERT_EQ(rec.checks.size(), 1u);
    EXPECT_EQ(rec.checks[0].frame, 1);
    EXPECT_EQ(rec.checks[0].value, 0xabcull);
    EXPECT_EQ(rec.frames, 3);
    fs::remove(file);
}

TEST(InputSystemTest, RecordingReplaysTheSameStream) {
    const fs::path file = fs::path(testing::TempDir()) / "hs-input-roundtrip.rec";
    std::vector<Frame> recorded;
    {
        Runtime rt;
        auto& input = rt.GetOrAdd<InputSystem>();
        auto& script = input.Use<ScriptedPointer>();
        script.Drag(3, {100.25f, 200}, {433.3f, 1000.1f}, 7);
        // Thirds have no exact decimal form, so any rounding in the file would show up in the
        // exact comparisons of x and y below.
        script.Press(15, {1.0f / 3.0f, 2.0f / 3.0f}).Release(16);
        input.RecordTo(file);
        // Nothing calls StopRecording here. The end of the block destroys the Runtime, and the
        // file must be complete by then for the replay to load it.
        recorded = StepAndWatch(rt, 20);
    }
    Runtime rt;
    auto& input = rt.GetOrAdd<InputSystem>();
    input.Use<ScriptedPointer>(PointerRecording::Load(file));
    const auto replayed = StepAndWatch(rt, 20);
    for (size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replayed[i].down, recorded[i].down);
        EXPECT_EQ(replayed[i].held, recorded[i].held);
        EXPECT_EQ(replayed[i].up, recorded[i].up);
        EXPECT_EQ(replayed[i].position.x, recorded[i].position.x);
        EXPECT_EQ(replayed[i].position.y, recorded[i].position.y);
    }
    // Only changes are written: frame 0, 8 drag frames, release, press, release.
    EXPECT_EQ(PointerRecording::Load(file).keyframes.size(), 12u);
    fs::remove(file);
}

TEST(InputSystemTest, RecordingToAnUnwritablePlaceIsAnError) {
    Runtime rt;
    // A try block instead of EXPECT_THROW, because the message is checked too: it has to name the
    // path. FAIL ends the test if nothing was thrown.
    try {
        rt.GetOrAdd<InputSystem>().RecordTo("/nonexistent/dir/run.rec");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/run.rec"), std::string::npos);
    }
}

}  // namespace
