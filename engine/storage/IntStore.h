#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A map from string keys to 32-bit integers, optionally kept in an SQLite file.
///
/// Every value lives in memory, so reads never fail. A file-backed store writes each change to
/// its file in its own durable transaction before `SetInt` returns (rollback journal,
/// synchronous=EXTRA): a kill at any point keeps every completed write. Problems with the file
/// are logged as errors naming its path and never lose what was read:
/// - a corrupt or unreadable file is renamed to `<name>.corrupt-<UTC timestamp>` (with its
///   journal) and a new empty store is started in its place;
/// - a read-only file is read; writes log an error and keep the value in memory;
/// - a file locked by another process is read if the lock allows it; a write that cannot get
///   the lock logs an error and is retried with the next write. A file that could not even be
///   read because of the lock is left alone for the whole run (writing over progress that was
///   never read would lose it).
class IntStore {
public:
    enum class Access {
        ReadWrite,  ///< create the file and its folder when missing, write every change
        ReadOnly,   ///< read only; never creates, changes or renames anything on disk
    };

    enum class Status {
        Memory,       ///< no file by design
        Writable,     ///< the file was read and takes writes
        ReadOnly,     ///< the file was read (or is absent) but takes no writes
        Unavailable,  ///< the file could not be used; nothing was read from it
    };

    /// How long a read or write waits for another process's lock on the file, in milliseconds.
    static constexpr int kBusyTimeoutMs = 250;

    /// A store that lives only in memory.
    static std::unique_ptr<IntStore> InMemory();
    /// Opens the store file at `path`. Never throws for problems with the file: they are
    /// logged and shown by `status()`.
    static std::unique_ptr<IntStore> Open(const std::filesystem::path& path,
                                          Access access = Access::ReadWrite);

    ~IntStore();
    IntStore(const IntStore&) = delete;
    IntStore& operator=(const IntStore&) = delete;

    /// The stored value, or `defaultValue` when the key is absent.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    /// Stores the value. Returns true when it is safely in the file (always true in memory);
    /// on false the value is still kept for this run and the error has been logged.
    bool SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    /// Removes the key; returns like `SetInt`.
    bool DeleteKey(std::string_view key);
    /// Every key, sorted by byte value.
    std::vector<std::string> Keys() const;

    /// The file, empty for a memory store.
    const std::filesystem::path& path() const { return path_; }
    Status status() const { return status_; }
    /// Changes kept in memory that have not reached the file yet.
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Database;

    IntStore(std::filesystem::path path, Status status);

    void Load(Access access);
    bool Change(std::string_view key, std::optional<int32_t> value);
    /// Writes every pending change in one transaction; `what` names them in the error.
    bool Flush(const std::string& what);

    std::filesystem::path path_;
    Status status_;
    std::unique_ptr<Database> db_;
    std::map<std::string, int32_t, std::less<>> values_;
    /// key -> value to write, or nullopt to delete
    std::map<std::string, std::optional<int32_t>, std::less<>> pending_;
};

}  // namespace engine
