#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Plain text log lines on stderr ("info: ...", "warning: ...", "error: ...").
///
/// Info lines are the program's chatter (what a developer follows); a program that is not
/// verbose keeps them off the console and shows warnings, errors and reports: info lines
/// that tell the user about the run itself. Captures see every line whatever the verbosity.
class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    /// An info line shown on the console even when not verbose.
    static void Report(std::string_view message) { Write(LogLevel::Info, message, true); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message, bool report = false);

    /// Whether info lines reach the console (they do until this is called).
    static void SetVerbose(bool verbose);
};

struct LogLine {
    LogLevel level;
    std::string message;
};

/// Collects every log line written while it lives (innermost capture wins) instead of printing
/// them; tests read them back.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    /// True when a line of `level` equals `message`.
    bool Has(LogLevel level, std::string_view message) const;
    /// True when a line of `level` contains `fragment`.
    bool HasFragment(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
    bool echo_;
    LogCapture* previous_;
};

}  // namespace engine
