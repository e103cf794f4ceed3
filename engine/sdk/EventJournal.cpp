#include "engine/sdk/EventJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string NewSessionId() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = device();
        for (int j = 0; j < 8; ++j, word >>= 4)
            id.push_back(kHex[word & 0xF]);
    }
    return id;
}

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int millis =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return text;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

EventJournal::EventJournal(std::filesystem::path file, std::uintmax_t maxFileBytes)
    : file_(std::move(file)), maxFileBytes_(maxFileBytes), session_(NewSessionId()) {}

std::filesystem::path EventJournal::olderFile() const {
    return file_.empty() ? file_ : std::filesystem::path(file_.string() + ".1");
}

bool EventJournal::Rotate() {
    ::close(fd_);
    fd_ = -1;
    if (::rename(file_.c_str(), olderFile().c_str()) != 0) {
        rotationFailed_ = true;
        Log::Error("analytics: cannot move " + file_.string() + " to " + olderFile().string() +
                   ": " + std::strerror(errno) + "; it grows on this run");
    }
    return Open();
}

EventJournal::~EventJournal() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool EventJournal::Open() {
    if (file_.empty() || fd_ >= 0)
        return true;
    std::error_code ec;
    if (file_.has_parent_path())
        std::filesystem::create_directories(file_.parent_path(), ec);
    const int fd = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("analytics: cannot open " + file_.string() + ": " + std::strerror(errno));
        return false;
    }
    // A crash in the middle of a line leaves it torn: start on a fresh line.
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        if (::pread(fd, &last, 1, st.st_size - 1) != 1)
            last = '\n';
    }
    if (last != '\n' && !WriteAll(fd, "\n", 1)) {
        Log::Error("analytics: cannot write to " + file_.string() + ": " + std::strerror(errno));
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool EventJournal::Write(std::string_view service, std::string_view kind, std::string_view name,
                         const AnalyticsParams& params, std::optional<float> valueToSum) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["session"] = session_;
    line["service"] = service;
    line["kind"] = kind;
    if (!name.empty())
        line["name"] = name;
    if (valueToSum)
        line["value_to_sum"] = *valueToSum;
    auto list = nlohmann::ordered_json::array();
    for (const auto& [key, value] : params.entries()) {
        nlohmann::ordered_json p;
        p["key"] = key;
        if (const auto* i = std::get_if<int32_t>(&value)) {
            p["type"] = "int";
            p["value"] = *i;
        } else {
            p["type"] = "string";
            p["value"] = std::get<std::string>(value);
        }
        list.push_back(std::move(p));
    }
    line["params"] = std::move(list);
    // Invalid UTF-8 in a text is replaced rather than refused: the event still counts.
    return Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool EventJournal::Append(const std::string& line) {
    if (file_.empty()) {
        memory_.push_back(line);
        return true;
    }
    if (!Open())
        return false;
    struct stat st {};
    bool sized = ::fstat(fd_, &st) == 0;
    const std::string text = line + "\n";
    // The new file starts with the whole line, so no line is ever split between the two.
    if (sized && !rotationFailed_ && st.st_size > 0 &&
        static_cast<std::uintmax_t>(st.st_size) + text.size() > maxFileBytes_) {
        if (!Rotate())
            return false;
        sized = ::fstat(fd_, &st) == 0;
    }
    // One write of the whole line: once it returns the line is the system's, so a crash of the
    // app loses nothing written. Syncing it to the disk as well would stall the frame for
    // milliseconds at every level start and finish.
    if (WriteAll(fd_, text.data(), text.size()))
        return true;
    const int error = errno;
    if (!sized || ::ftruncate(fd_, st.st_size) != 0) {
        // The torn line stays: reopening ends it before the next line.
        ::close(fd_);
        fd_ = -1;
    }
    Log::Error("analytics: cannot write to " + file_.string() + ": " + std::strerror(error));
    return false;
}

}  // namespace engine
