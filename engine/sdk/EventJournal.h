#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdk/AnalyticsParams.h"

namespace engine {

/// The local record of analytics and app events: one JSON object per line, appended to a file
/// in one unbuffered write before Write returns, so a crash of the app loses at most the line
/// being written (a power cut may still lose what the system had not put on the disk yet).
/// Each line holds the time (UTC, ISO 8601 with milliseconds), the session id of this
/// run, the service, the kind of record, the event name, the value to sum when there is one,
/// and the parameters in order with their types:
///   {"time":"…","session":"…","service":"analytics","kind":"event","name":"level_start",
///    "params":[{"key":"level_number","type":"int","value":1},…]}
/// The file is bounded: a line that would take it past `kMaxFileBytes` first moves it to
/// `<file>.1` (replacing the older one) and starts a new file with that line.
class EventJournal {
public:
    /// File name of the journal inside the data folder.
    static constexpr const char* kFileName = "analytics.jsonl";
    /// Size in bytes past which the journal starts a new file (about 2 KB a house: some 500
    /// houses a file). At most twice this stays on the disk, with the older file. 1 or more.
    static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

    /// Lines go to `file` (its folder is created when missing). An empty path keeps them in
    /// memory only (runs without a data folder). `maxFileBytes` as `kMaxFileBytes`.
    explicit EventJournal(std::filesystem::path file, std::uintmax_t maxFileBytes = kMaxFileBytes);
    ~EventJournal();
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    const std::filesystem::path& file() const { return file_; }
    /// 32 hexadecimal digits, new for every journal.
    const std::string& sessionId() const { return session_; }

    /// Opens the file for appending (ending a torn last line first). False, with an error log
    /// line, when it cannot; later writes try again.
    bool Open();
    /// Appends one record. False when it could not be written in full (logged; a partial line
    /// is cut off again). `name` is left out when empty.
    bool Write(std::string_view service, std::string_view kind, std::string_view name,
               const AnalyticsParams& params, std::optional<float> valueToSum = std::nullopt);
    /// The lines kept by a journal without a file.
    const std::vector<std::string>& memoryLines() const { return memory_; }

    /// The older file, `<file>.1`.
    std::filesystem::path olderFile() const;

private:
    bool Append(const std::string& line);
    /// Moves the file to `olderFile()` and opens a new one.
    bool Rotate();

    std::filesystem::path file_;
    std::uintmax_t maxFileBytes_;
    /// The file could not be moved aside; it grows for the rest of the run.
    bool rotationFailed_ = false;
    std::string session_;
    int fd_ = -1;
    std::vector<std::string> memory_;
};

}  // namespace engine
