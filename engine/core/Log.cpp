/*
 * Routes each log line to the innermost living capture, to stderr, or to both when that capture
 * echoes. Captures form a stack linked through previous_, so they must be destroyed in reverse
 * order of creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogCapture* g_capture = nullptr;
bool g_verbose = true;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}
}  // namespace

void Log::SetVerbose(bool verbose) {
    g_verbose = verbose;
}

void Log::Write(LogLevel level, std::string_view message, bool report) {
    if (g_capture != nullptr) {
        // Stored before the verbosity test, so captures also hold info lines the console omits. An
        // echoed line still has to pass that test.
        g_capture->lines_.push_back({level, std::string(message)});
        if (!g_capture->echo_)
            return;
    }
    if (level == LogLevel::Info && !report && !g_verbose)
        return;
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s: %.*s\n", Prefix(level), static_cast<int>(message.size()),
                 message.data());
}

LogCapture::LogCapture(bool echo) : echo_(echo), previous_(g_capture) {
    g_capture = this;
}

LogCapture::~LogCapture() {
    g_capture = previous_;
}

// Needs the whole text to match, unlike HasFragment, which accepts a part.
bool LogCapture::Has(LogLevel level, std::string_view message) const {
    for (const auto& line : lines_)
        if (line.level == level && line.message == message)
            return true;
    return false;
}

bool LogCapture::HasFragment(LogLevel level, std::string_view fragment) const {
    for (const auto& line : lines_)
        if (line.level == level && line.message.find(fragment) != std::string::npos)
            return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& line : lines_)
        n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
