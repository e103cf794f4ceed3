/*
 * Checks the pointer source that plays a planned list of changes, one frame per Sample call.
 * Changes are added by frame number, in rising order and not before the next frame to be played.
 * Between changes the last state is held.
 */
#include "engine/input/ScriptedPointer.h"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::PointerSample;
using engine::ScriptedPointer;
using engine::Vector2;

namespace {

std::vector<PointerSample> Play(ScriptedPointer& p, int frames) {
    std::vector<PointerSample> out;
    for (int i = 0; i < frames; ++i)
        out.push_back(p.Sample());
    return out;
}

TEST(ScriptedPointerTest, DragPressesMovesInAStraightLineAndReleases) {
    ScriptedPointer p;
    // The return value is the frame of the release: the press on 2, three moves on 3 to 5, then 6.
    EXPECT_EQ(p.Drag(2, {100, 100}, {100, 400}, 3), 6);
    const auto s = Play(p, 8);
    EXPECT_FALSE(s[0].pressed);
    EXPECT_EQ(s[0].position, Vector2::zero);
    EXPECT_FALSE(s[1].pressed);
    // Three moves cover 300 units, so each adds 100, and the last one lands exactly on the end
    // point.
    const float ys[] = {100, 200, 300, 400};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(s[2 + i].pressed);
        EXPECT_EQ(s[2 + i].position, Vector2(100, ys[i]));
    }
    EXPECT_FALSE(s[6].pressed);
    EXPECT_EQ(s[6].position, Vector2(100, 400));
    EXPECT_FALSE(s[7].pressed);
    EXPECT_TRUE(p.finished());
}

TEST(ScriptedPointerTest, ChangesCanBeAddedWhilePlaying) {
    ScriptedPointer p;
    p.Tap(0, {5, 5});
    Play(p, 3);
    // Frames 0 to 2 have been played, so 3 is the earliest frame that can still be changed.
    EXPECT_EQ(p.nextFrame(), 3);
    p.Press(p.nextFrame(), {7, 7}).MoveTo(p.nextFrame() + 1, {8, 8});
    const auto s = Play(p, 2);
    EXPECT_TRUE(s[0].pressed);
    EXPECT_TRUE(s[1].pressed);
    EXPECT_EQ(s[1].position, Vector2(8, 8));
}

TEST(ScriptedPointerTest, ChangesOutOfOrderOrInThePastAreRefused) {
    ScriptedPointer p;
    p.Press(5, {1, 1});
    // The same frame as the press is refused too, not just an earlier one.
    EXPECT_THROW(p.Release(5), std::invalid_argument);
    EXPECT_THROW(p.MoveTo(4, {2, 2}), std::invalid_argument);
    // Frame 9 would be in order after 5, so what is refused here is a drag of zero frames.
    EXPECT_THROW(p.Drag(9, {0, 0}, {1, 1}, 0), std::invalid_argument);
    ScriptedPointer q;
    Play(q, 3);
    // Three samples used up frames 0 to 2. Frame 2 is therefore over, while 3 is the next to play
    // and still open.
    EXPECT_THROW(q.Press(2, {0, 0}), std::invalid_argument);
    EXPECT_NO_THROW(q.Press(3, {0, 0}));
}

}  // namespace
