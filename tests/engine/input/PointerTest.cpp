/*
 * Covers the two stages between window events and what the game reads. WindowPointer gathers
 * events and hands out one sample per frame, spreading presses and releases over several frames if
 * they came too close together. Pointer turns the pressed state fed each frame into down, held and
 * up by comparing it with the previous frame. Pointer's state is static, so its tests reset it
 * first.
 */
#include "engine/input/Pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/WindowPointer.h"

using engine::Pointer;
using engine::PointerSample;
using engine::Vector2;
using engine::WindowPointer;

namespace {

/// "D" down, "H" held, "U" up, "-" none, for one frame.
std::string Edges() {
    // Down goes with held and up with not held. A "?" stands for a contradictory pair, which no
    // expected string contains.
    if (Pointer::down())
        return Pointer::held() ? "D" : "?";
    if (Pointer::up())
        return Pointer::held() ? "?" : "U";
    return Pointer::held() ? "H" : "-";
}

TEST(PointerTest, EdgesFollowThePressedState) {
    struct Case {
        std::vector<bool> pressed;
        std::string expected;
    };
    const Case cases[] = {
        {{false, true, true, true, false, false}, "-DHHU-"},
        {{true, false, true, false}, "DUDU"},
        {{true, true}, "DH"},
        {{false, false}, "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Without this, the last pressed state of one case would decide the first edge of the
        // next. The row that starts pressed relies on it to get "D" and not "H".
        Pointer::Reset();
        std::string seen;
        for (bool p : c.pressed) {
            Pointer::Feed(p, {1, 2});
            seen += Edges();
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(PointerTest, PositionIsKeptWhileReleased) {
    Pointer::Reset();
    Pointer::Feed(true, {100, 200});
    // The frame that releases still brings a new position, and that is the one kept.
    Pointer::Feed(false, {120, 210});
    EXPECT_EQ(Pointer::position(), Vector2(120, 210));
    Pointer::Reset();
    EXPECT_EQ(Pointer::position(), Vector2::zero);
    EXPECT_FALSE(Pointer::held());
}

/// Pressed state and x of each frame sampled from the window pointer.
std::string Frames(WindowPointer& window, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const PointerSample s = window.Sample();
        // Writes "P11 " for a pressed frame at x = 11 and "r12 " for a released one at 12,
        // dropping y.
        out += (s.pressed ? "P" : "r") + std::to_string(static_cast<int>(s.position.x)) + " ";
    }
    return out;
}

TEST(WindowPointerTest, EveryEdgeWithinOneFrameIsSeen) {
    {
        SCOPED_TRACE("tap between two frames");
        WindowPointer w;
        w.Press({10, 0});
        w.Move({11, 0});
        w.Release({12, 0});
        // The move joins the press before it, so the first frame is pressed at 11. The release
        // waits for the second frame, otherwise the tap would be lost.
        EXPECT_EQ(Frames(w, 3), "P11 r12 r12 ");
    }
    {
        SCOPED_TRACE("release and press again between two frames");
        WindowPointer w;
        w.Press({1, 0});
        EXPECT_EQ(Frames(w, 1), "P1 ");
        w.Release({2, 0});
        w.Press({3, 0});
        w.Move({4, 0});
        // The release gets a frame of its own at 2, then the new press and its move share the next
        // one at 4.
        EXPECT_EQ(Frames(w, 3), "r2 P4 P4 ");
    }
    {
        SCOPED_TRACE("moves and repeated presses are no edges");
        WindowPointer w;
        w.Move({5, 0});
        w.Press({6, 0});
        w.Press({7, 0});
        w.Move({8, 0});
        // A second press without a release between changes nothing, so all four events fold into
        // the first frame at the latest position.
        EXPECT_EQ(Frames(w, 2), "P8 P8 ");
    }
}

}  // namespace
