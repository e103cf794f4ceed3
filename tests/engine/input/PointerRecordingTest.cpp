/*
 * Checks the text format of pointer recordings: which lines the parser refuses and with what
 * message, and that writing followed by parsing gives back the same values. The tests work on
 * strings in memory, with a name passed along just for the messages; only the last one goes to the
 * file system.
 */
#include "engine/input/PointerRecording.h"

#include <gtest/gtest.h>

#include <string>

using engine::PointerRecording;
using engine::PointerRecordingError;

namespace {

// Returns the message of the parse error. Accepted text yields a marker that matches no expected
// message, so input that should be refused but is not also fails the test.
std::string ErrorOf(const std::string& text) {
    try {
        PointerRecording::Parse(text, "run.rec");
    } catch (const PointerRecordingError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(PointerRecordingTest, MalformedLinesAreRejectedWithFileAndLine) {
    const std::string head = "houseshatter-pointer 1\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "run.rec:1: empty file, not a pointer recording"},
        {"0 1 2 3\n", "run.rec:1: not a pointer recording"},
        {head + "0 1 2\n", "run.rec:2: expected 'frame pressed x y', got 3 field(s)"},
        {head + "# note\n\n0 1 2 3 4\n", "run.rec:4: expected 'frame pressed x y', got 5"},
        {head + "x 1 2 3\n", "run.rec:2: frame 'x' is not a whole number >= 0"},
        {head + "-1 1 2 3\n", "run.rec:2: frame '-1' is not a whole number >= 0"},
        {head + "1.5 1 2 3\n", "run.rec:2: frame '1.5' is not a whole number >= 0"},
        {head + "99999999999999999999 1 2 3\n", "run.rec:2: frame '99999999999999999999'"},
        {head + "4 1 2 3\n4 0 2 3\n", "run.rec:3: frame 4 does not come after frame 4"},
        {head + "4 1 2 3\r\n2 0 2 3\r\n", "run.rec:3: frame 2 does not come after frame 4"},
        {head + "0 2 2 3\n", "run.rec:2: pressed must be 0 or 1, got '2'"},
        {head + "0 true 2 3\n", "run.rec:2: pressed must be 0 or 1, got 'true'"},
        {head + "0 1 nan 3\n", "run.rec:2: x 'nan' is not a finite number"},
        {head + "0 1 2 inf\n", "run.rec:2: y 'inf' is not a finite number"},
        {head + "0 1 2 3px\n", "run.rec:2: y '3px' is not a finite number"},
        {head + "0 1 1e39 3\n", "run.rec:2: x '1e39' is not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A row may therefore stop early, as the one ending in "got 5" does.
        EXPECT_EQ(ErrorOf(c.text).rfind(c.error, 0), 0u) << ErrorOf(c.text);
    }
}

TEST(PointerRecordingTest, TextRoundTripKeepsEveryBit) {
    PointerRecording rec;
    // Chosen to strain the text form: a fraction without an exact decimal, a value close to the
    // largest float, a very small one, and a frame number that does not fit in 32 bits.
    rec.keyframes = {{0, {false, {0, 0}}},
                     {3, {true, {1.0f / 3.0f, 1919.99f}}},
                     {4, {true, {-12.5f, 3.4e38f}}},
                     {70000000000, {false, {1e-30f, 7}}}};
    const auto back = PointerRecording::Parse(rec.ToText(), "mem");
    ASSERT_EQ(back.keyframes.size(), rec.keyframes.size());
    for (size_t i = 0; i < rec.keyframes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.keyframes[i].frame, rec.keyframes[i].frame);
        EXPECT_TRUE(back.keyframes[i].sample.SameAs(rec.keyframes[i].sample));
    }
    // Comments, blank lines, tabs, CRLF and a missing last newline are fine.
    const auto loose = PointerRecording::Parse(
        "houseshatter-pointer 1\r\n# c\r\n\r\n  5\t1  2.5 -3 \r\n  # indented\n9 0 1 1", "mem");
    // The indented note is skipped, and the final line counts although no newline ends it, which
    // leaves frames 5 and 9.
    ASSERT_EQ(loose.keyframes.size(), 2u);
    EXPECT_EQ(loose.keyframes[0].frame, 5);
    EXPECT_EQ(loose.keyframes[0].sample.position.y, -3.0f);
}

TEST(PointerRecordingTest, MissingFileIsNamed) {
    try {
        PointerRecording::Load("/nonexistent/run.rec");
        FAIL();
    } catch (const PointerRecordingError& e) {
        // The whole message is compared, including the system's own reason for the failed open.
        EXPECT_STREQ(
            e.what(),
            "cannot open pointer recording /nonexistent/run.rec: No such file or directory");
    }
}

}  // namespace
