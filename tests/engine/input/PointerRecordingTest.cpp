/*
 * Checks the text form of a pointer recording from both sides: which lines Parse refuses and with
 * what message, and that what ToText writes comes back unchanged. The bad texts run through one
 * helper that turns the thrown error into a string, so a table row is just an input and the start
 * of its message. The format these cases pin down is a version line, then 'screen' and 'headless'
 * in either order, followed by lines for stored keys, pointer changes, checks and an optional
 * 'end', with frame numbers moving forward. Load is tested for a file that cannot be opened.
 */
#include "engine/input/PointerRecording.h"

#include <gtest/gtest.h>

#include <string>

using engine::PointerRecording;
using engine::PointerRecordingError;

namespace {

// Turns the exception into its message so that a whole case fits in one table row. A text that
// parses without complaint yields "(no error)", which starts with none of the expected messages,
// so a case that is wrongly accepted fails. Another exception type is not caught here and fails
// the test.
std::string ErrorOf(const std::string& text) {
    try {
        PointerRecording::Parse(text, "run.rec");
    } catch (const PointerRecordingError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(PointerRecordingTest, MalformedLinesAreRejectedWithFileAndLine) {
    const std::string head = "houseshatter-pointer 2\nscreen 540 960 1\nheadless 1\n";
    struct Case {
        std::string text;
        std::string error;
    };
    // 1e39 does not fit a float, 3000000000 does not fit a signed 32-bit value and the long row of
    // nines does not fit 64 bits; they are refused, not wrapped or rounded. After a check at frame
    // 5, the next change must be at frame 6 or later.
    const Case cases[] = {
        {"", "run.rec:1: empty file, not a pointer recording"},
        {"0 1 2 3 0.1\n", "run.rec:1: not a pointer recording"},
        {"houseshatter-pointer 1\n0 1 2 3\n", "run.rec:1: an older recording (format 1"},
        {"houseshatter-pointer 2\nheadless 1\n",
         "run.rec:1: the recording does not say its 'screen'"},
        {"houseshatter-pointer 2\nscreen 1 1 1\n",
         "run.rec:1: the recording does not say its 'headless'"},
        {head + "0 1 2 3\n", "run.rec:4: expected 'frame pressed x y dt', got 4 field(s)"},
        {head + "# note\n\n0 1 2 3 4 5\n", "run.rec:6: expected 'frame pressed x y dt', got 6"},
        {head + "x 1 2 3 0.1\n", "run.rec:4: frame 'x' is not a whole number >= 0"},
        {head + "-1 1 2 3 0.1\n", "run.rec:4: frame '-1' is not a whole number >= 0"},
        {head + "99999999999999999999 1 2 3 0.1\n", "run.rec:4: frame '99999999999999999999'"},
        {head + "4 1 2 3 0.1\n4 0 2 3 0.1\n", "run.rec:5: frame 4 does not come after frame 4"},
        {head + "0 2 2 3 0.1\n", "run.rec:4: pressed must be 0 or 1, got '2'"},
        {head + "0 1 nan 3 0.1\n", "run.rec:4: x 'nan' is not a finite number"},
        {head + "0 1 2 3px 0.1\n", "run.rec:4: y '3px' is not a finite number"},
        {head + "0 1 1e39 3 0.1\n", "run.rec:4: x '1e39' is not a finite number"},
        {head + "0 1 2 3 0\n", "run.rec:4: frame time '0' is not a finite number > 0"},
        {head + "0 1 2 3 inf\n", "run.rec:4: frame time 'inf' is not a finite number > 0"},
        {head + "screen 2 2 1\n", "run.rec:4: 'screen' is given more than once"},
        {"houseshatter-pointer 2\nscreen 0 960 1\n", "run.rec:2: screen size '0 960' is not"},
        {"houseshatter-pointer 2\nscreen 16385 5 1\n",
         "run.rec:2: screen size '16385 5' is not two whole numbers from 1 to 16384"},
        {"houseshatter-pointer 2\nscreen 5 5 -1\n", "run.rec:2: pixel scale '-1' is not"},
        {"houseshatter-pointer 2\nscreen 5 5 17\n",
         "run.rec:2: pixel scale '17' is not a number above 0 up to 16"},
        {"houseshatter-pointer 2\nheadless yes\n", "run.rec:2: headless must be 0 or 1, got 'yes'"},
        {head + "headless 0\n", "run.rec:4: 'headless' is given more than once"},
        {head + "store b 1\nstore a 2\n", "run.rec:5: stored key 'a' does not come after 'b'"},
        {head + "store a 3000000000\n", "run.rec:4: stored value '3000000000' is not a 32-bit"},
        {head + "store Level\rSave 3\n", "run.rec:4: stored key 'Level\rSave' holds a control"},
        {head + "check 5 00000000000000zz\n", "run.rec:4: check value '00000000000000zz' is not"},
        {head + "check 5 abc\n", "run.rec:4: check value 'abc' is not 16 hex digits"},
        {head + "check 5 0000000000000001\ncheck 5 0000000000000001\n",
         "run.rec:5: check at frame 5 does not come after the check at frame 5"},
        {head + "7 1 2 3 0.1\ncheck 5 0000000000000001\n",
         "run.rec:5: check at frame 5 comes after the change at frame 7"},
        {head + "check 5 0000000000000001\n5 1 2 3 0.1\n",
         "run.rec:5: frame 5 comes after the check at frame 5"},
        {head + "9 1 2 3 0.1\nend 9\n", "run.rec:5: end '9' is not a frame count past frame 9"},
        {head + "end 9\n10 1 2 3 0.1\n", "run.rec:5: nothing may follow 'end'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // rfind with position 0 can match only at the start, so this is a prefix test: an expected
        // text may stop early, but file name, line number and first words must agree.
        EXPECT_EQ(ErrorOf(c.text).rfind(c.error, 0), 0u) << ErrorOf(c.text);
    }
}

TEST(PointerRecordingTest, TextRoundTripKeepsEveryBit) {
    PointerRecording rec;
    rec.start = {360, 800, 2.5f, false, {{"LevelSave", 3}, {"TotalDamage", -7}}};
    // 1/3 needs nine significant digits to come back as the same float, 3.4e38 is just under the
    // float maximum, and frame 70000000000 needs more than 32 bits. Frames 3 and 4 have both a
    // change and a check; the change has to be written first, since Parse refuses a change at the
    // frame of an earlier check.
    rec.keyframes = {{0, {false, {0, 0}}, 1.0f / 60.0f},
                     {3, {true, {1.0f / 3.0f, 1919.99f}}, 0.0173f},
                     {4, {true, {-12.5f, 3.4e38f}}, 1e-7f},
                     {70000000000, {false, {1e-30f, 7}}, 0.1f}};
    rec.checks = {{3, 0xfedcba9876543210ull}, {4, 0}, {80000000000, 1}};
    // One past the last check at 80000000000: 'end' holds a count of frames, so it must exceed the
    // frame numbers before it.
    rec.frames = 80000000001;
    const auto back = PointerRecording::Parse(rec.ToText(), "mem");
    EXPECT_EQ(back.start.width, 360);
    EXPECT_EQ(back.start.height, 800);
    EXPECT_EQ(back.start.pixelScale, 2.5f);
    EXPECT_FALSE(back.start.headless);
    EXPECT_EQ(back.start.store, rec.start.store);
    ASSERT_EQ(back.keyframes.size(), rec.keyframes.size());
    for (size_t i = 0; i < rec.keyframes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.keyframes[i].frame, rec.keyframes[i].frame);
        EXPECT_TRUE(back.keyframes[i].sample.SameAs(rec.keyframes[i].sample));
        EXPECT_EQ(back.keyframes[i].frameTime, rec.keyframes[i].frameTime);
    }
    ASSERT_EQ(back.checks.size(), rec.checks.size());
    for (size_t i = 0; i < rec.checks.size(); ++i) {
        EXPECT_EQ(back.checks[i].frame, rec.checks[i].frame);
        EXPECT_EQ(back.checks[i].value, rec.checks[i].value);
    }
    EXPECT_EQ(back.frames, rec.frames);
    // Comments, blank lines, tabs, CRLF and a missing last newline are fine.
    const auto loose = PointerRecording::Parse(
        "houseshatter-pointer 2\r\n# c\r\nheadless 0\r\n\tscreen 1 2 1\r\n\r\n  5\t1  2.5 -3 "
        "0.02\r\n  # indented\n9 0 1 1 0.5",
        "mem");
    // Frame 9 ends without a newline yet still counts as the second keyframe. No 'end' line was
    // given, so frames stays empty instead of being worked out from the last change.
    ASSERT_EQ(loose.keyframes.size(), 2u);
    EXPECT_EQ(loose.keyframes[0].frame, 5);
    EXPECT_EQ(loose.keyframes[0].sample.position.y, -3.0f);
    EXPECT_EQ(loose.keyframes[1].frameTime, 0.5f);
    EXPECT_FALSE(loose.frames.has_value());
}

TEST(PointerRecordingTest, MissingFileIsNamed) {
    try {
        PointerRecording::Load("/nonexistent/run.rec");
        FAIL();
    } catch (const PointerRecordingError& e) {
        // The whole message is compared, so it must carry the path and the system's text for the
        // error. FAIL above catches a Load that returns normally.
        EXPECT_STREQ(
            e.what(),
            "cannot open pointer recording /nonexistent/run.rec: No such file or directory");
    }
}

}  // namespace
