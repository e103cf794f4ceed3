/*
 * Takes a lock on real temporary folders and checks that one holder excludes a second, that the
 * hold ends with the holder even when its process is killed, and that a path which cannot hold the
 * lock file gives Failed rather than Busy.
 */
#include "engine/storage/FolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/engine/storage/TempFolder.h"

namespace fs = std::filesystem;
using engine::FolderLock;
using testkit::TempFolder;

namespace {

TEST(FolderLockTest, OneHolderAtATimeAndFreeAgainWhenItEnds) {
    TempFolder dir;
    const fs::path folder = dir / "data";  // made by the lock
    {
        FolderLock first(folder);
        ASSERT_EQ(first.state(), FolderLock::State::Held) << first.error();
        EXPECT_EQ(first.file(), folder / "houseshatter.lock");
        FolderLock second(folder);
        EXPECT_EQ(second.state(), FolderLock::State::Busy);
        EXPECT_EQ(second.error(),
                  (folder / "houseshatter.lock").string() + " is held by another process");
    }
    // Held again because both earlier locks ended with the block above.
    EXPECT_EQ(FolderLock(folder).state(), FolderLock::State::Held);
}

TEST(FolderLockTest, AKilledHolderLeavesNoStaleLock) {
    TempFolder dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        FolderLock lock(dir.path());
        const char held = lock.state() == FolderLock::State::Held ? 'y' : 'n';
        // The byte goes out after the lock attempt, so the parent's read doubles as the signal
        // that the child has its answer.
        if (write(ready[1], &held, 1) != 1)
            _exit(1);
        pause();
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(FolderLock(dir.path()).state(), FolderLock::State::Busy);
    kill(child, SIGKILL);
    // kill merely sends the signal; once waitpid returns, the child and its open files are gone.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(FolderLock(dir.path()).state(), FolderLock::State::Held);
}

TEST(FolderLockTest, AFolderThatCannotHoldTheLockFileFails) {
    TempFolder dir;
    std::ofstream(dir / "blocker") << "a file where the folder should be";
    FolderLock lock(dir / "blocker");
    EXPECT_EQ(lock.state(), FolderLock::State::Failed);
    EXPECT_NE(lock.error().find((dir / "blocker").string()), std::string::npos) << lock.error();
}

}  // namespace
