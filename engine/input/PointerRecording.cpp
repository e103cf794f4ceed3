/*
 * Converts pointer recordings between memory and a line-based text format. The Format functions
 * produce single pieces, which ToText joins into a whole file and the live recorder writes one at
 * a time. Parse is the strict counterpart: it walks the text once, dispatches on the first field
 * of each line and throws with source and line number at the first violation. Changes and checks
 * share one rising frame order, in which a check follows the change of its own frame.
 */
#include "engine/input/PointerRecording.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Recognised only so that Parse can explain the refusal; no data of this format is read.
constexpr std::string_view kFormat1 = "houseshatter-pointer 1";
// Beyond any screen a run can have.
constexpr int kMaxScreenSide = 16384;
constexpr float kMaxPixelScale = 16.0f;

// Splits on runs of spaces and tabs, so no field is ever empty and a blank line gives no fields.
// The views point into the text behind `line` and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Succeeds only if the number uses up the whole text and fits T: "12x", "+5" and an empty field
// all fail, as does 2147483648 for an int32_t.
template <class T>
bool ParseWhole(std::string_view text, T& value, int base = 10) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// from_chars also accepts "inf" and "nan", hence the extra isfinite test.
bool ParseFinite(std::string_view text, float& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Without a precision, to_chars writes the shortest text that reads back as exactly the same
// float, whatever the locale, so a replay gets the recorded values bit for bit. That text always
// fits in 32 characters.
void AppendFloat(std::string& out, float value) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}

// A stored key as a field of its own: no space and no control character.
bool IsKey(std::string_view key) {
    return !key.empty() && std::none_of(key.begin(), key.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets UTF-8 keys through.
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' || u == 0x7f;
    });
}

}  // namespace

// Writes store entries in the order given. Parse accepts them only in strictly ascending key
// order, so the caller has to supply them sorted and without duplicates. Throws
// std::invalid_argument for a key that would not survive as a single field.
std::string PointerRecording::FormatStart(const PointerRecordingStart& start) {
    std::string text(kHeader);
    text += "\nscreen " + std::to_string(start.width) + ' ' + std::to_string(start.height) + ' ';
    AppendFloat(text, start.pixelScale);
    text += start.headless ? "\nheadless 1\n" : "\nheadless 0\n";
    for (const auto& [key, value] : start.store) {
        if (!IsKey(key))
            throw std::invalid_argument("stored key " + Quote(key) +
                                        " cannot be recorded: it is empty or holds a space or "
                                        "a control character");
        text += "store " + key + ' ' + std::to_string(value) + '\n';
    }
    text += "# frame pressed x y dt\n";
    return text;
}

// Gives the five fields Parse expects: frame 12, pressed at (540, 400) with a step of 0.5 becomes
// "12 1 540 400 0.5".
std::string PointerRecording::FormatLine(const PointerKeyframe& keyframe) {
    std::string line = std::to_string(keyframe.frame);
    line += keyframe.sample.pressed ? " 1 " : " 0 ";
    AppendFloat(line, keyframe.sample.position.x);
    line += ' ';
    AppendFloat(line, keyframe.sample.position.y);
    line += ' ';
    AppendFloat(line, keyframe.frameTime);
    return line;
}

std::string PointerRecording::FormatLine(const PointerCheck& check) {
    // Sixteen digits and the terminator. The zero padding matters, as Parse insists on 16 digits:
    // 255 becomes 00000000000000ff.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(check.value));
    return "check " + std::to_string(check.frame) + ' ' + hex;
}

std::string PointerRecording::FormatEnd(int64_t frames) {
    return "end " + std::to_string(frames);
}

std::string PointerRecording::ToText() const {
    std::string text = FormatStart(start);
    // Checks follow the change of their frame, as the recorder writes them.
    size_t c = 0;
    // Merges two lists that must each be sorted by frame. The strict comparison puts a check after
    // the change of the same frame: changes 0 and 5 with checks 3 and 5 come out as 0, check 3, 5,
    // check 5.
    for (const auto& k : keyframes) {
        for (; c < checks.size() && checks[c].frame < k.frame; ++c)
            text += FormatLine(checks[c]) + '\n';
        text += FormatLine(k);
        text += '\n';
    }
    // Checks at or after the last change are still pending here.
    for (; c < checks.size(); ++c)
        text += FormatLine(checks[c]) + '\n';
    if (frames)
        text += FormatEnd(*frames) + '\n';
    return text;
}

void PointerRecording::Save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out << ToText();
    // Closing flushes the buffer, so a write that fails only at that point is still caught by the
    // test below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write pointer recording " + file.string() + ": " +
                                 std::strerror(errno));
}

PointerRecording PointerRecording::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw PointerRecordingError("cannot open pointer recording " + file.string() + ": " +
                                    std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Throws PointerRecordingError for malformed input; `source` serves only to name the origin in
// messages. Blank lines and lines starting with # are allowed anywhere after the header, even
// after 'end'.
PointerRecording PointerRecording::Parse(std::string_view text, std::string_view source) {
    PointerRecording recording;
    int lineNumber = 0;
    // Returns the exception instead of throwing it, so each call site shows its own throw.
    // lineNumber is captured by reference and is therefore the current line whenever this runs.
    auto fail = [&](const std::string& message) {
        return PointerRecordingError(std::string(source) + ":" + std::to_string(lineNumber) + ": " +
                                     message);
    };
    auto expect = [&](const std::vector<std::string_view>& fields, size_t count, const char* form) {
        if (fields.size() != count)
            throw fail(std::string("expected '") + form + "', got " +
                       std::to_string(fields.size()) + " field(s)");
    };
    bool sawHeader = false;
    bool sawScreen = false;
    bool sawHeadless = false;
    // Starting at -1 lets a recording without changes or checks end with a count of 0.
    int64_t lastFrame = -1;  // the last change's or check's frame
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // For a last line without a newline this steps past the size, which ends the loop.
        pos = end + 1;
        ++lineNumber;
        // Accepts files whose line ends were turned into CRLF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        // Tested before comments and blank lines are skipped, so the header has to be the very
        // first line.
        if (!sawHeader) {
            if (line == kFormat1)
                throw fail(
                    "an older recording (format 1, without frame times or checks): a replay of "
                    "it could not tell whether it keeps to its run; record it again");
            if (line != kHeader)
                throw fail("not a pointer recording: the first line must be '" +
                           std::string(kHeader) + "'");
            sawHeader = true;
            continue;
        }
        const auto fields = Fields(line);
        if (fields.empty() || fields[0].front() == '#')
            continue;
        if (recording.frames)
            throw fail("nothing may follow 'end'");
        const std::string_view word = fields[0];
        if (word == "screen") {
            expect(fields, 4, "screen width height scale");
            if (sawScreen)
                throw fail("'screen' is given more than once");
            sawScreen = true;
            PointerRecordingStart& s = recording.start;
            if (!ParseWhole(fields[1], s.width) || s.width < 1 || s.width > kMaxScreenSide ||
                !ParseWhole(fields[2], s.height) || s.height < 1 || s.height > kMaxScreenSide)
                throw fail("screen size " +
                           Quote(std::string(fields[1]) + " " + std::string(fields[2])) +
                           " is not two whole numbers from 1 to " + std::to_string(kMaxScreenSide));
            if (!ParseFinite(fields[3], s.pixelScale) || !(s.pixelScale > 0.0f) ||
                s.pixelScale > kMaxPixelScale)
                throw fail("pixel scale " + Quote(fields[3]) + " is not a number above 0 up to " +
                           std::to_string(static_cast<int>(kMaxPixelScale)));
        } else if (word == "headless") {
            expect(fields, 2, "headless 0|1");
            if (sawHeadless)
                throw fail("'headless' is given more than once");
            sawHeadless = true;
            if (fields[1] != "0" && fields[1] != "1")
                throw fail("headless must be 0 or 1, got " + Quote(fields[1]));
            recording.start.headless = fields[1] == "1";
        } else if (word == "store") {
            expect(fields, 3, "store key value");
            // Fields has already ruled out empty keys and spaces, which leaves control characters
            // as the only reason to fail.
            if (!IsKey(fields[1]))
                throw fail("stored key " + Quote(fields[1]) + " holds a control character");
            int32_t value = 0;
            if (!ParseWhole(fields[2], value))
                throw fail("stored value " + Quote(fields[2]) + " is not a 32-bit whole number");
            auto& store = recording.start.store;
            // Comparing with the previous key alone is enough to enforce the order, and >= rejects
            // duplicates as well.
            if (!store.empty() && std::string_view(store.back().first) >= fields[1])
                throw fail("stored key " + Quote(fields[1]) + " does not come after " +
                           Quote(store.back().first));
            store.emplace_back(std::string(fields[1]), value);
        } else if (word == "check") {
            expect(fields, 3, "check frame value");
            PointerCheck c;
            if (!ParseWhole(fields[1], c.frame) || c.frame < 0)
                throw fail("frame " + Quote(fields[1]) + " is not a whole number >= 0");
            if (!recording.checks.empty() && c.frame <= recording.checks.back().frame)
                throw fail("check at frame " + std::to_string(c.frame) +
                           " does not come after the check at frame " +
                           std::to_string(recording.checks.back().frame));
            // Earlier checks are covered by the test above, so lastFrame can exceed c.frame only
            // through a change. Equality passes: a check at frame 5 may follow the change at 5,
            // but a check at 4 may not.
            if (c.frame < lastFrame)
                throw fail("check at frame " + std::to_string(c.frame) +
                           " comes after the change at frame " + std::to_string(lastFrame));
            // The length test refuses shortened values, which would otherwise parse as smaller
            // numbers.
            if (fields[2].size() != 16 || !ParseWhole(fields[2], c.value, 16))
                throw fail("check value " + Quote(fields[2]) + " is not 16 hex digits");
            lastFrame = c.frame;
            recording.checks.push_back(c);
        } else if (word == "end") {
            expect(fields, 2, "end frames");
            int64_t frames = 0;
            // The count must exceed the last frame index, as frames start at 0: after a change at
            // frame 9 the smallest valid end is 10.
            if (!ParseWhole(fields[1], frames) || frames <= lastFrame)
                throw fail("end " + Quote(fields[1]) + " is not a frame count past frame " +
                           std::to_string(lastFrame));
            recording.frames = frames;
        } else {
            // Any other first word is taken for a change line, so a misspelt keyword is reported
            // as a wrong field count or a bad frame number.
            expect(fields, 5, "frame pressed x y dt");
            PointerKeyframe k;
            if (!ParseWhole(fields[0], k.frame) || k.frame < 0)
                throw fail("frame " + Quote(fields[0]) + " is not a whole number >= 0");
            if (!recording.keyframes.empty() && k.frame <= recording.keyframes.back().frame)
                throw fail("frame " + std::to_string(k.frame) + " does not come after frame " +
                           std::to_string(recording.keyframes.back().frame));
            // Equality is refused here, unlike for checks: once frame 5 has its check, a change at
            // 5 would come too late.
            if (!recording.checks.empty() && k.frame <= recording.checks.back().frame)
                throw fail("frame " + std::to_string(k.frame) + " comes after the check at frame " +
                           std::to_string(recording.checks.back().frame));
            if (fields[1] != "0" && fields[1] != "1")
                throw fail("pressed must be 0 or 1, got " + Quote(fields[1]));
            k.sample.pressed = fields[1] == "1";
            if (!ParseFinite(fields[2], k.sample.position.x))
                throw fail("x " + Quote(fields[2]) + " is not a finite number");
            if (!ParseFinite(fields[3], k.sample.position.y))
                throw fail("y " + Quote(fields[3]) + " is not a finite number");
            if (!ParseFinite(fields[4], k.frameTime) || !(k.frameTime > 0.0f))
                throw fail("frame time " + Quote(fields[4]) + " is not a finite number > 0");
            lastFrame = k.frame;
            recording.keyframes.push_back(k);
        }
    }
    if (!sawHeader) {
        // Only empty text gets here, since any first line either matches the header or throws. The
        // loop never ran, so the line number is still 0.
        lineNumber = 1;
        throw fail("empty file, not a pointer recording");
    }
    // Both lines are required, but changes are not. If both are missing, the message names
    // 'screen'.
    if (!sawScreen || !sawHeadless) {
        lineNumber = 1;
        throw fail(std::string("the recording does not say its ") +
                   (!sawScreen ? "'screen'" : "'headless'"));
    }
    // Without an 'end' line `frames` stays empty and the recording is still accepted, as for a run
    // that stopped before the recorder's End.
    return recording;
}

}  // namespace engine
