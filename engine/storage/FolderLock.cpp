/*
 * Takes an exclusive, non-blocking flock on a file in the data folder once, at construction, and
 * gives it up by closing the descriptor.
 */
#include "engine/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

FolderLock::FolderLock(const std::filesystem::path& folder) : file_(folder / kFileName) {
    std::error_code ec;
    // A failure here is left to the open below, which then fails and supplies the message.
    std::filesystem::create_directories(folder, ec);
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = "cannot open " + file_.string() + ": " + std::strerror(errno);
        return;
    }
    int rc;
    while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    // Copied at once, because building the strings and closing the file may change errno.
    const int error = errno;
    state_ = error == EWOULDBLOCK ? State::Busy : State::Failed;
    error_ = error == EWOULDBLOCK ? file_.string() + " is held by another process"
                                  : "cannot lock " + file_.string() + ": " + std::strerror(error);
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        ::close(fd_);  // drops the lock
}

}  // namespace engine
