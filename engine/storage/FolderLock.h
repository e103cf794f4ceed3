#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// An advisory lock on a data folder (flock on `<folder>/houseshatter.lock`), held while the
/// object lives, so that a second copy of the game on the same folder can tell and leave the
/// first one's progress alone. The system drops the lock when the process ends, killed or not.
class FolderLock {
public:
    /// Name of the lock file inside the folder.
    static constexpr const char* kFileName = "houseshatter.lock";

    enum class State {
        Held,    ///< this process holds the lock
        Busy,    ///< another process holds it
        Failed,  ///< the lock file could not be made or locked (see `error`)
    };

    /// Takes the lock without waiting; the folder is created when missing.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    const std::filesystem::path& file() const { return file_; }
    /// Why the lock is not held; empty when it is.
    const std::string& error() const { return error_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    State state_ = State::Failed;
    std::string error_;
};

}  // namespace engine
