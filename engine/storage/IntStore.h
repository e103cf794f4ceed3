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
///   journal; only the newest `kKeptCorruptCopies` are kept) and the last good copy
///   (`<name>.good`, see `Checkpoint`) is put in its place, or a new empty store when there is
///   none. An empty file is damage too when a good copy exists;
/// - a read-only file is read; writes keep the value in memory;
/// - a write that fails (a full disk, a file size limit, another process's lock) keeps the
///   value in memory and is retried with the next change, which writes every change held back.
///   A new file that cannot be made (a full disk, a folder that cannot be created) is tried
///   again at each change the same way.
///   The first failure of a run of them is logged, and the first success after it;
/// - a file locked by another process is read if the lock allows it. A file that could not
///   even be read because of the lock is left alone for the whole run (writing over progress
///   that was never read would lose it).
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
    /// Damaged files set aside that are kept per file name, newest first (a count of files;
    /// 1 or more). Older ones are deleted as a new one is set aside.
    static constexpr int kKeptCorruptCopies = 3;
    /// Suffix of the last good copy beside the store file.
    static constexpr const char* kGoodCopySuffix = ".good";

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
    /// Marks the values as progress worth keeping: the file, checked, is copied to
    /// `<file>.good` (SQLite's online backup, written to a temporary file, synced and renamed
    /// over the old copy), which a later start restores when the file is damaged. With changes
    /// still held back by a failing write, the copy is made once they are written. Returns
    /// true when the copy was made (always true in memory); a failure is logged and the old
    /// copy is kept.
    bool Checkpoint();

    /// The file, empty for a memory store.
    const std::filesystem::path& path() const { return path_; }
    /// `<file>.good`; empty for a memory store.
    std::filesystem::path goodCopyPath() const;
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
    bool WriteGoodCopy();
    /// Logs that a new file could not be made; the next change tries again.
    void NotCreated(const std::string& message);
    /// Makes the file that could not be made at the start.
    void Create();
    /// Logs `message` when writes were working until now.
    void WriteFailed(const std::string& message);

    std::filesystem::path path_;
    Status status_;
    std::unique_ptr<Database> db_;
    std::map<std::string, int32_t, std::less<>> values_;
    /// key -> value to write, or nullopt to delete
    std::map<std::string, std::optional<int32_t>, std::less<>> pending_;
    /// A write of the file failed and has not worked since.
    bool failing_ = false;
    bool goodCopyFailing_ = false;
    /// The file was missing and could not be made yet.
    bool createLater_ = false;
    /// A checkpoint waits for held-back changes to be written.
    bool checkpointDue_ = false;
};

}  // namespace engine
