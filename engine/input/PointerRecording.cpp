/*
 * Converts pointer recordings between keyframes in memory and line-based text. Load() reads the
 * whole file and hands it to Parse(), which checks the header, then splits and validates one line
 * at a time; the first bad line aborts with an exception carrying source and line number. Save()
 * writes what ToText() builds from FormatLine(). Parse() accepts that text as long as frames are
 * non-negative and strictly increasing and positions are finite, which the writing side does not
 * check.
 */
#include "engine/input/PointerRecording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// The returned views point into the caller's text and must not outlive it. A run of spaces or tabs
// counts as one separator, so "12  1 540 960.5" gives four fields and a blank line gives none.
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

// from_chars stops quietly at the first character that does not fit, so the end check is what
// rejects "12x", which would otherwise read as 12.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// from_chars also accepts "inf" and "nan", hence the extra isfinite test.
bool ParseFinite(std::string_view text, float& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

void AppendFloat(std::string& out, float value) {
    // The shortest form of a float fits well within 32 characters, so ec needs no check.
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}

}  // namespace

std::string PointerRecording::FormatLine(const PointerKeyframe& keyframe) {
    std::string line = std::to_string(keyframe.frame);
    line += keyframe.sample.pressed ? " 1 " : " 0 ";
    AppendFloat(line, keyframe.sample.position.x);
    line += ' ';
    AppendFloat(line, keyframe.sample.position.y);
    return line;
}

std::string PointerRecording::ToText() const {
    std::string text(kHeader);
    text += "\n# frame pressed x y\n";
    for (const auto& k : keyframes) {
        text += FormatLine(k);
        text += '\n';
    }
    return text;
}

void PointerRecording::Save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out << ToText();
    // Closing flushes the buffer, so a write error that surfaces only then still reaches the test
    // below.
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

PointerRecording PointerRecording::Parse(std::string_view text, std::string_view source) {
    PointerRecording recording;
    int lineNumber = 0;
    auto fail = [&](const std::string& message) {
        return PointerRecordingError(std::string(source) + ":" + std::to_string(lineNumber) + ": " +
                                     message);
    };
    bool sawHeader = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // If the last line has no newline, end is text.size() and pos lands one past it, which
        // ends the loop.
        pos = end + 1;
        ++lineNumber;
        // The file is read in binary mode, so CRLF line ends arrive intact and the '\r' has to go
        // before the header comparison.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (!sawHeader) {
            if (line != kHeader)
                throw fail("not a pointer recording: the first line must be '" +
                           std::string(kHeader) + "'");
            sawHeader = true;
            continue;
        }
        const auto fields = Fields(line);
        if (fields.empty() || fields[0].front() == '#')
            continue;
        if (fields.size() != 4)
            throw fail("expected 'frame pressed x y', got " + std::to_string(fields.size()) +
                       " field(s)");
        PointerKeyframe k;
        if (!ParseWhole(fields[0], k.frame) || k.frame < 0)
            throw fail("frame " + Quote(fields[0]) + " is not a whole number >= 0");
        // Equal frames fail too: after frame 12, another 12 is rejected and 13 is accepted.
        if (!recording.keyframes.empty() && k.frame <= recording.keyframes.back().frame)
            throw fail("frame " + std::to_string(k.frame) + " does not come after frame " +
                       std::to_string(recording.keyframes.back().frame));
        if (fields[1] != "0" && fields[1] != "1")
            throw fail("pressed must be 0 or 1, got " + Quote(fields[1]));
        k.sample.pressed = fields[1] == "1";
        if (!ParseFinite(fields[2], k.sample.position.x))
            throw fail("x " + Quote(fields[2]) + " is not a finite number");
        if (!ParseFinite(fields[3], k.sample.position.y))
            throw fail("y " + Quote(fields[3]) + " is not a finite number");
        recording.keyframes.push_back(k);
    }
    if (!sawHeader) {
        lineNumber = 1;
        throw fail("empty file, not a pointer recording");
    }
    return recording;
}

}  // namespace engine
