/*
 * Runs the input system inside a real Runtime and watches what the static Pointer reports after
 * each step. The source can be a script, the window or a loaded recording, and only the one in use
 * reaches the pointer. The recording test plays a script while writing it to a file, then feeds
 * that file to a second runtime and compares both frame by frame.
 */
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Pointer.h"
#include "engine/input/ScriptedPointer.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A copy of the pointer's state for one frame, needed because the next step overwrites it.
struct Frame {
    bool down, held, up;
    Vector2 position;
};

std::vector<Frame> StepAndWatch(Runtime& rt, int frames) {
    std::vector<Frame> seen;
    for (int i = 0; i < frames; ++i) {
        rt.Step(1.0f / 60.0f);
        seen.push_back({Pointer::down(), Pointer::held(), Pointer::up(), Pointer::position()});
    }
    return seen;
}

TEST(InputSystemTest, ScriptFeedsThePointerFromTheNextFrame) {
    Runtime rt;
    auto& input = rt.GetOrAdd<InputSystem>();
    // Script frames count from 0 like the steps, so a tap on frame 1 is pressed in the second step
    // and released in the third.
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
    input.Use<ScriptedPointer>();
    input.window().Release({5, 6});
    input.window().Press({7, 8});
    EXPECT_FALSE(StepAndWatch(rt, 1)[0].held);
    input.UseWindow();
    // The events that came while the script was in use are gone.
    EXPECT_TRUE(StepAndWatch(rt, 1)[0].down);
}

TEST(InputSystemTest, RecordingReplaysTheSameStream) {
    const fs::path file = fs::path(testing::TempDir()) / "hs-input-roundtrip.rec";
    std::vector<Frame> recorded;
    {
        Runtime rt;
        auto& input = rt.GetOrAdd<InputSystem>();
        auto& script = input.Use<ScriptedPointer>();
        // Presses on frame 3, moves through frame 10 and releases on 11. Coordinates such as 433.3
        // have no exact binary form, so the exact comparisons below would expose digits lost in
        // the file.
        script.Drag(3, {100.25f, 200}, {433.3f, 1000.1f}, 7);
        script.Press(15, {1.0f / 3.0f, 2.0f / 3.0f}).Release(16);
        input.RecordTo(file);
        // The block ends after this, so the recording runtime is gone before the file is read.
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
    try {
        rt.GetOrAdd<InputSystem>().RecordTo("/nonexistent/dir/run.rec");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The message must contain the path, so that the user learns which file could not be
        // written.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/run.rec"), std::string::npos);
    }
}

}  // namespace
