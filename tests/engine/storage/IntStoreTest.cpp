/*
 * Drives a SQLite-backed store of integer keys through normal use, killed processes, damaged
 * files, full disks, locks and read-only access. Most tests follow one path: prepare or spoil the
 * file, open a store on it, check status, values and captured log text, then reopen the file to
 * see what really reached the disk. A SetInt that returns false has still changed the value in
 * memory, and such changes count as pending until a later write saves them. Checkpoint keeps a
 * `.good` copy beside the file, which opening falls back to when the main file is damaged. Forked
 * children isolate kills, file size limits and dropped privileges from the test process.
 */
#include "engine/storage/IntStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/Log.h"
#include "tests/engine/storage/TempFolder.h"

namespace fs = std::filesystem;
using engine::IntStore;
using engine::LogCapture;
using engine::LogLevel;
using testkit::TempFolder;

namespace {

// Binary mode and truncation make the file hold exactly `bytes`. The stream closes on return, so a
// store opened next sees all of them.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Files in `folder` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}

/// A second, raw connection to a store file: another process's view.
class RawDb {
public:
    explicit RawDb(const fs::path& path) { sqlite3_open(path.c_str(), &db_); }
    // Closing rolls back a transaction that is still open. Tests that begin one and never commit
    // rely on this to release their lock at the end of the scope.
    ~RawDb() { sqlite3_close(db_); }
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }

private:
    sqlite3* db_ = nullptr;
};

class IntStoreTest : public testing::Test {
protected:
    TempFolder dir;
    // Built from `dir`, so it must stay declared after it. This is just a path; the file appears
    // once a test or a store creates it.
    fs::path file = dir / "progress.db";
};

TEST_F(IntStoreTest, ValuesAndKeysSurviveReopen) {
    {
        auto store = IntStore::Open(file);
        ASSERT_EQ(store->status(), IntStore::Status::Writable);
        // An absent key reads as 0 or as the caller's fallback, and reading it does not create it:
        // HasKey is still false afterwards.
        EXPECT_EQ(store->GetInt("LevelSave"), 0);
        EXPECT_EQ(store->GetInt("LevelSave", 7), 7);
        EXPECT_FALSE(store->HasKey("LevelSave"));
        EXPECT_TRUE(store->SetInt("LevelSave", 3));
        // Both ends of the 32-bit range must come back unchanged, as must the second of two writes
        // to one key below.
        EXPECT_TRUE(store->SetInt("levelTry", std::numeric_limits<int32_t>::min()));
        EXPECT_TRUE(store->SetInt("TotalDamage", std::numeric_limits<int32_t>::max()));
        EXPECT_TRUE(store->SetInt("LevelCount", 1));
        EXPECT_TRUE(store->SetInt("LevelCount", 2));
        EXPECT_TRUE(store->SetInt("gone", 5));
        EXPECT_TRUE(store->DeleteKey("gone"));
        EXPECT_TRUE(store->SetInt("", -1));
    }
    // The first store closed with its block, so these values come from the file and not from
    // memory.
    auto store = IntStore::Open(file);
    EXPECT_EQ(store->GetInt("LevelSave"), 3);
    EXPECT_EQ(store->GetInt("levelTry"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("TotalDamage"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetInt("LevelCount"), 2);
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetInt("gone", 9), 9);
    // Byte order: capitals before lower case.
    EXPECT_EQ(store->Keys(),
              (std::vector<std::string>{"", "LevelCount", "LevelSave", "TotalDamage", "levelTry"}));
    EXPECT_EQ(store->pendingCount(), 0u);
}

TEST_F(IntStoreTest, EveryCompletedWriteSurvivesAKill) {
    // The fork comes before any store is opened, because a SQLite connection must not be carried
    // across one.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = IntStore::Open(file);
        for (int i = 1; i <= 20; ++i)
            store->SetInt("LevelCount", i);
        store->SetInt("LevelSave", 4);
        kill(getpid(), SIGKILL);  // no destructor, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Ending by signal proves that the child got as far as its own kill, after the last write, and
    // did not exit early.
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture log;
    auto store = IntStore::Open(file);
    EXPECT_EQ(store->status(), IntStore::Status::Writable);
    EXPECT_EQ(store->GetInt("LevelCount"), 20);
    EXPECT_EQ(store->GetInt("LevelSave"), 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(IntStoreTest, KillInTheMiddleOfAWriteKeepsEveryCompletedOne) {
    // The child writes a pair of keys on each go and reports it done; it is killed right
    // after a go, at whatever point of that write it has reached.
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE(round);
        int go[2], done[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(done), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // The rounds share one file, so each child opens what the kill before it left behind.
        if (child == 0) {
            auto store = IntStore::Open(file);
            char c;
            // Blocks until the parent sends a go. `v` is both the value written and the number
            // reported back, so a report of 3 means that both keys were set to 3.
            for (int32_t v = 1; read(go[0], &c, 1) == 1; ++v) {
                store->SetInt("LevelCount", v);
                store->SetInt("LevelSave", v);
                if (write(done[1], &v, sizeof v) != sizeof v)
                    break;
            }
            _exit(0);
        }
        int32_t completed = 0;
        // Sends one go more than it waits for. In round 3 it writes four goes and reads three
        // reports, so `completed` is 3 and the kill lands somewhere in or around the fourth write.
        for (int i = 0; i <= round; ++i) {
            ASSERT_EQ(write(go[1], "g", 1), 1);
            if (i == round)
                break;
            ASSERT_EQ(read(done[0], &completed, sizeof completed), 4);
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        for (int fd : {go[0], go[1], done[0], done[1]})
            close(fd);

        LogCapture log;
        auto store = IntStore::Open(file);
        EXPECT_EQ(store->status(), IntStore::Status::Writable);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        const int32_t count = store->GetInt("LevelCount");
        const int32_t save = store->GetInt("LevelSave");
        // The unreported write may have landed or not, so with `completed` at 3 the count is 3 or
        // 4. Anything lower would mean that a finished write was lost.
        EXPECT_TRUE(count == completed || count == completed + 1) << completed << " " << count;
        // LevelCount is written before LevelSave, so the save may trail by one but never lead.
        // With `completed` at 3, the pairs 3/3, 4/3 and 4/4 pass, while count 3 with save 4 fails.
        EXPECT_TRUE(save == count || (save == completed && count == completed + 1))
            << count << " " << save;
    }
}

TEST_F(IntStoreTest, MissingFoldersAreCreated) {
    const fs::path nested = dir / "a" / "b" / "progress.db";
    // The temporary store closes at the end of the statement, so the next open has to find both
    // the folders and the value on disk.
    IntStore::Open(nested)->SetInt("LevelSave", 2);
    EXPECT_EQ(IntStore::Open(nested)->GetInt("LevelSave"), 2);
}

TEST_F(IntStoreTest, MemoryStoreKeepsValuesWithoutAFile) {
    auto store = IntStore::InMemory();
    EXPECT_EQ(store->status(), IntStore::Status::Memory);
    // Writes succeed here although nothing reaches a disk. That differs from a read-only store,
    // which also keeps the value in memory but returns false.
    EXPECT_TRUE(store->SetInt("b", 2));
    EXPECT_TRUE(store->SetInt("a", 1));
    EXPECT_EQ(store->GetInt("b"), 2);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(store->path().empty());
}

// Each damaged file is reported with its path, kept aside byte for byte, and replaced by a
// working empty store.
TEST_F(IntStoreTest, DamagedFileIsSetAsideAndReported) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& file);
        const char* reported;
    };
    const Case cases[] = {
        {"garbage", [](const fs::path& f) { WriteFile(f, "this is not a database at all, sorry"); },
         "is corrupt"},
        {"truncated",
         [](const fs::path& f) {
             {
                 // The store closes before the file is cut, so the damage hits a finished file.
                 // The 400 keys give it enough content for the lost half to matter.
                 auto store = IntStore::Open(f);
                 for (int i = 0; i < 400; ++i)
                     store->SetInt("key" + std::to_string(i), i);
             }
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         "is corrupt"},
        {"foreign table",
         [](const fs::path& f) { RawDb(f).Exec("CREATE TABLE ints(name TEXT, amount REAL)"); },
         "not a progress store"},
        {"folder in the way", [](const fs::path& f) { fs::create_directory(f); }, "is unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path f = folder / "progress.db";
        c.damage(f);
        // A folder has no bytes to compare, so for that case the check further down is that a
        // folder was moved.
        const bool wasFile = fs::is_regular_file(f);
        const std::string before = wasFile ? ReadFile(f) : "";

        LogCapture log;
        auto store = IntStore::Open(f);
        EXPECT_EQ(store->status(), IntStore::Status::Writable);
        EXPECT_TRUE(store->Keys().empty());
        // The trailing space keeps the path from matching inside the longer `.corrupt-` name that
        // the same log also contains.
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, f.string() + " "));
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, c.reported));
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, "moved it to " + f.string() + ".corrupt-"));

        const auto aside = FilesStartingWith(folder.path(), "progress.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        if (wasFile) {
            EXPECT_EQ(ReadFile(aside[0]), before);
        } else {
            EXPECT_TRUE(fs::is_directory(aside[0]));
        }
        EXPECT_TRUE(store->SetInt("LevelSave", 5));
        // Closes the store so that the next open must read the value from the replacement file.
        store.reset();
        EXPECT_EQ(IntStore::Open(f)->GetInt("LevelSave"), 5);
    }
}

TEST_F(IntStoreTest, JournalOfAnUnreadableFileIsSetAsideWithIt) {
    // SQLite never got to look at this journal; left in place it would be played into the new
    // store.
    fs::create_directory(file);
    const std::string journal(1024, '\x01');
    WriteFile(file.string() + "-journal", journal);
    LogCapture log;
    auto store = IntStore::Open(file);
    EXPECT_EQ(store->status(), IntStore::Status::Writable);
    // The journal keeps its own name ahead of `.corrupt-`, so this prefix does not pick up the
    // folder that was moved aside as progress.db.
    const auto aside = FilesStartingWith(dir.path(), "progress.db-journal.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), journal);
    EXPECT_TRUE(store->SetInt("LevelSave", 1));
}

/// Runs `body` in a child process and expects it to exit with 0.
template <typename Body>
void InChild(Body body) {
    // A failed expectation in the child would be lost with it, so `body` folds its checks into the
    // bool it returns, which becomes the exit code. _exit skips the exit handlers and static
    // destructors copied from the parent. Limits and signal settings changed in `body` end with
    // the child.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        _exit(body() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

/// Three won houses as the game stores them, kept as progress.
void WinThreeHouses(const fs::path& f) {
    // Each Checkpoint replaces the good copy, so the last one holds house 3: damage 3 * 100 = 300,
    // and count and save 3 + 1 = 4. ExpectThreeHousesWon looks for exactly these numbers.
    auto store = IntStore::Open(f);
    for (int32_t house = 1; house <= 3; ++house) {
        store->SetInt("TotalDamage", house * 100);
        store->SetInt("LevelCount", house + 1);
        store->SetInt("LevelSave", house + 1);
        EXPECT_TRUE(store->Checkpoint());
    }
}

void ExpectThreeHousesWon(const IntStore& store) {
    EXPECT_EQ(store.GetInt("TotalDamage"), 300);
    EXPECT_EQ(store.GetInt("LevelCount"), 4);
    EXPECT_EQ(store.GetInt("LevelSave"), 4);
}

// The damaged file is set aside as before and the last good copy takes its place.
TEST_F(IntStoreTest, DamagedFileIsReplacedByTheLastGoodCopy) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& file);
    };
    // SQLite itself takes an empty file for a new database, so the "empty" case shows that the
    // store treats one as damage when a good copy lies beside it. The last case adds a stray
    // journal, which must not be played into the restored file.
    const Case cases[] = {
        {"garbage", [](const fs::path& f) { WriteFile(f, std::string(9000, '#')); }},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"empty", [](const fs::path& f) { WriteFile(f, ""); }},
        {"journal of another file",
         [](const fs::path& f) {
             WriteFile(f, "not sqlite");
             WriteFile(f.string() + "-journal", std::string(2048, '\x07'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path f = folder / "progress.db";
        WinThreeHouses(f);
        EXPECT_TRUE(fs::exists(f.string() + ".good"));
        c.damage(f);
        // Taken after the damage, since the copy set aside must match the damaged bytes and not
        // the healthy ones.
        const std::string before = ReadFile(f);

        LogCapture log;
        auto store = IntStore::Open(f);
        EXPECT_EQ(store->status(), IntStore::Status::Writable);
        ExpectThreeHousesWon(*store);
        // Setting the file aside and restoring the copy are reported together in one error, which
        // both fragments below must match.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, "moved it to " + f.string() + ".corrupt-"));
        EXPECT_TRUE(log.HasFragment(LogLevel::Error,
                                    "restored the last good copy " + f.string() + ".good (saved "));
        const auto aside = FilesStartingWith(folder.path(), "progress.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), before);
        // Restoring must leave no temporary file behind.
        EXPECT_TRUE(FilesStartingWith(folder.path(), "progress.db.tmp").empty());
        // A restored store is an ordinary writable one: the new value must outlive a close and a
        // reopen.
        EXPECT_TRUE(store->SetInt("LevelCount", 5));
        store.reset();
        EXPECT_EQ(IntStore::Open(f)->GetInt("LevelCount"), 5);
    }
}

TEST_F(IntStoreTest, ChangesSinceTheLastCheckpointAreNotInTheGoodCopy) {
    WinThreeHouses(file);
    IntStore::Open(file)->SetInt("LevelSave", 9);  // not a checkpoint
    WriteFile(file, "garbage");
    LogCapture log;
    // LevelSave comes back as 4, not 9. Closing a store without Checkpoint leaves an existing good
    // copy as it was.
    ExpectThreeHousesWon(*IntStore::Open(file));
}

TEST_F(IntStoreTest, ADamagedGoodCopyIsReportedAndAnEmptyStoreStarts) {
    WinThreeHouses(file);
    WriteFile(file, "garbage");
    WriteFile(file.string() + ".good", "garbage too");
    LogCapture log;
    // With both the file and its good copy unusable, opening still gives a writable store, so the
    // run can go on from empty.
    auto store = IntStore::Open(file);
    EXPECT_EQ(store->status(), IntStore::Status::Writable);
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "started a new empty store: the last good copy " +
                                                     file.string() + ".good cannot be used"));
}

TEST_F(IntStoreTest, AStoreWithProgressButNoGoodCopyGetsOneAtOpen) {
    {
        // Building the table through SQLite directly gives a file with progress but no `.good`
        // beside it, as no store has touched it yet.
        RawDb raw(file);
        ASSERT_EQ(raw.Exec("CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT "
                           "NULL) WITHOUT ROWID; INSERT INTO ints VALUES('LevelSave', 6)"),
                  SQLITE_OK);
    }
    // The store is dropped at once, without a write or a Checkpoint. Opening alone has to make the
    // copy that the last open restores from.
    IntStore::Open(file);
    WriteFile(file, "garbage");
    LogCapture log;
    EXPECT_EQ(IntStore::Open(file)->GetInt("LevelSave"), 6);
}

// A file size limit stands for a full disk: the run goes on in memory with one error, and the
// first change after the disk has room again writes every change held back, and the good copy.
TEST_F(IntStoreTest, WritesThatFailAreKeptAndAllWrittenOnceWritingWorksAgain) {
    WinThreeHouses(file);
    InChild([&] {
        // By default SIGXFSZ ends the process. When it is ignored, the write fails with an error
        // instead, whose text is the "File too large" expected below.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit and keeps the hard one, because an unprivileged process may raise
        // its soft limit again only as far as the hard limit.
        const rlimit full{512, limit.rlim_max};
        LogCapture log;
        auto store = IntStore::Open(file);
        setrlimit(RLIMIT_FSIZE, &full);
        // Three changes fail and stay pending; the failed Checkpoint between them adds none. All
        // four failures share a single error, and the new values can still be read.
        bool ok = !store->SetInt("TotalDamage", 450) && !store->SetInt("LevelCount", 5) &&
                  !store->Checkpoint() && !store->SetInt("LevelSave", 5) &&
                  store->GetInt("LevelCount") == 5 && store->pendingCount() == 3 &&
                  log.Count(LogLevel::Error) == 1 &&
                  log.HasFragment(LogLevel::Error, "store " + file.string() + ": cannot save") &&
                  log.HasFragment(LogLevel::Error, "File too large");
        setrlimit(RLIMIT_FSIZE, &limit);
        // This fourth change is the first to meet a disk with room. It carries the three held back
        // with it, hence "4 change(s)" and nothing pending.
        ok = ok && store->SetInt("levelTry", 7) && store->pendingCount() == 0 &&
             log.HasFragment(LogLevel::Info, "saving works again; saved the 4 change(s)");
        return ok && log.Count(LogLevel::Error) == 1;
    });
    // The good copy must hold all four values too. The single Checkpoint call failed when just two
    // of them had been set, so the copy was still owed and is made along with the late write.
    for (const fs::path& f : {file, fs::path(file.string() + ".good")}) {
        SCOPED_TRACE(f);
        auto store = IntStore::Open(f, IntStore::Access::ReadOnly);
        EXPECT_EQ(store->GetInt("TotalDamage"), 450);
        EXPECT_EQ(store->GetInt("LevelCount"), 5);
        EXPECT_EQ(store->GetInt("LevelSave"), 5);
        EXPECT_EQ(store->GetInt("levelTry"), 7);
    }
}

TEST_F(IntStoreTest, ANewStoreOnAFullDiskIsMadeOnceThereIsRoom) {
    InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit full{512, limit.rlim_max};
        // Set before the open, unlike in the test above, so here it is the creation of the file
        // that fails.
        setrlimit(RLIMIT_FSIZE, &full);
        LogCapture log;
        auto store = IntStore::Open(file);
        bool ok = store->status() == IntStore::Status::Unavailable &&
                  !store->SetInt("LevelCount", 2) && !store->SetInt("LevelSave", 2) &&
                  log.Count(LogLevel::Error) == 1 &&
                  log.HasFragment(LogLevel::Error, "cannot create store " + file.string());
        setrlimit(RLIMIT_FSIZE, &limit);
        // Unavailable is not final when the file could not be made. The next change after space
        // returns creates the store, writes the two earlier changes with its own and turns the
        // status to Writable.
        ok = ok && store->SetInt("levelTry", 3) && store->status() == IntStore::Status::Writable &&
             store->pendingCount() == 0 && log.Count(LogLevel::Error) == 1;
        return ok;
    });
    auto store = IntStore::Open(file);
    EXPECT_EQ(store->GetInt("LevelCount"), 2);
    EXPECT_EQ(store->GetInt("LevelSave"), 2);
    EXPECT_EQ(store->GetInt("levelTry"), 3);
}

TEST_F(IntStoreTest, OnlyTheNewestCorruptCopiesAreKept) {
    // Two rounds more than are kept, so the copies from rounds 0 and 1 must be gone at the end.
    constexpr int kRounds = IntStore::kKeptCorruptCopies + 2;
    for (int round = 0; round < kRounds; ++round) {
        WriteFile(file, "broken " + std::to_string(round) + std::string(200, '!'));
        LogCapture log;
        IntStore::Open(file);
    }
    const auto aside = FilesStartingWith(dir.path(), "progress.db.corrupt-");
    ASSERT_EQ(aside.size(), static_cast<size_t>(IntStore::kKeptCorruptCopies));
    std::vector<std::string> kept;
    for (const auto& f : aside)
        kept.push_back(ReadFile(f).substr(0, 8));
    // Directory order is unspecified, so the contents are sorted first. Eight characters cover
    // "broken " and a one-digit round number; the first one expected is "broken 2".
    std::sort(kept.begin(), kept.end());
    for (int i = 0; i < IntStore::kKeptCorruptCopies; ++i)
        EXPECT_EQ(kept[static_cast<size_t>(i)],
                  "broken " + std::to_string(kRounds - IntStore::kKeptCorruptCopies + i));
}

TEST_F(IntStoreTest, SecondCorruptionOnTheSameSecondGetsItsOwnName) {
    // The rounds follow each other without a pause, so a name made from the time in seconds alone
    // could repeat. The second copy must not replace the first.
    for (int round = 0; round < 2; ++round) {
        WriteFile(file, "broken " + std::to_string(round) + std::string(200, '!'));
        LogCapture log;
        IntStore::Open(file);
    }
    EXPECT_EQ(FilesStartingWith(dir.path(), "progress.db.corrupt-").size(), 2u);
}

TEST_F(IntStoreTest, RowsThatAreNotIntegersReadAsAbsentAndAreReported) {
    IntStore::Open(file)->SetInt("LevelSave", 6);
    {
        RawDb raw(file);
        // SQLite stores a value that does not fit the column's declared type as it is, so such
        // rows can exist. 4294967296 is an integer but is 2^32, beyond 32 bits; cut down to 32
        // bits it would pass for 0.
        ASSERT_EQ(raw.Exec("INSERT INTO ints VALUES('text', 'abc'), ('real', 2.5), "
                           "('huge', 4294967296)"),
                  SQLITE_OK);
    }
    LogCapture log;
    auto store = IntStore::Open(file);
    // Odd rows do not make the file corrupt: it stays in place and writable, and the valid row
    // still loads.
    EXPECT_EQ(store->status(), IntStore::Status::Writable);
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"LevelSave"});
    EXPECT_EQ(store->GetInt("LevelSave"), 6);
    for (const char* key : {"\"text\"", "\"real\"", "\"huge\""})
        EXPECT_TRUE(log.HasFragment(LogLevel::Warning, key)) << key;
    EXPECT_TRUE(store->SetInt("huge", 3));  // the game may write over such a key
    EXPECT_EQ(IntStore::Open(file)->GetInt("huge"), 3);
}

TEST_F(IntStoreTest, ReadOnlyAccessReadsAndKeepsWritesInMemory) {
    IntStore::Open(file)->SetInt("LevelCount", 4);
    const std::string before = ReadFile(file);
    {
        LogCapture log;
        auto store = IntStore::Open(file, IntStore::Access::ReadOnly);
        EXPECT_EQ(store->status(), IntStore::Status::ReadOnly);
        EXPECT_EQ(store->GetInt("LevelCount"), 4);
        // False means that the change was not saved; the value still changes in memory, as the
        // read of 5 below shows.
        EXPECT_FALSE(store->SetInt("LevelCount", 5));
        EXPECT_FALSE(store->SetInt("LevelSave", 2));
        EXPECT_EQ(store->GetInt("LevelCount"), 5);
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, file.string()));
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, "\"LevelCount\"=5"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error for the run, not one a change";
        EXPECT_EQ(store->pendingCount(), 2u);
    }
    // Compared after the store has closed, so the two pending changes must not be flushed on the
    // way out either.
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(IntStore::Open(file)->GetInt("LevelCount"), 4);
}

TEST_F(IntStoreTest, ReadOnlyFileReadsAndKeepsWritesInMemory) {
    IntStore::Open(file)->SetInt("LevelCount", 4);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Lets the unprivileged child into the folder, which mkdtemp made for its owner alone. It also
    // means that the read-only status must come from the file's mode and not from the folder's.
    fs::permissions(dir.path(), fs::perms::all);
    const std::string before = ReadFile(file);
    // Root writes through file modes: the check runs in a child as an unprivileged user.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group goes first, because after giving up root the process may no longer change it.
        // Exit code 3 tells a failed switch of user from a failed check, which gives 1.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        LogCapture log;
        auto store = IntStore::Open(file);
        const bool ok = store->status() == IntStore::Status::ReadOnly &&
                        store->GetInt("LevelCount") == 4 && !store->SetInt("LevelCount", 5) &&
                        store->GetInt("LevelCount") == 5 &&
                        log.HasFragment(LogLevel::Error, file.string() + " is read-only") &&
                        log.HasFragment(LogLevel::Error, "\"LevelCount\"=5");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "progress.db.corrupt-").empty());
}

TEST_F(IntStoreTest, ReadOnlyAccessToAMissingOrCorruptFileTouchesNothing) {
    // A missing file is no error for a reader: the status is ReadOnly, and no file is made. The
    // corrupt file below gives Unavailable instead and is neither moved nor changed.
    EXPECT_EQ(IntStore::Open(file, IntStore::Access::ReadOnly)->status(),
              IntStore::Status::ReadOnly);
    EXPECT_FALSE(fs::exists(file));

    WriteFile(file, "garbage garbage garbage");
    LogCapture log;
    auto store = IntStore::Open(file, IntStore::Access::ReadOnly);
    EXPECT_EQ(store->status(), IntStore::Status::Unavailable);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "cannot read store " + file.string()));
    EXPECT_EQ(ReadFile(file), "garbage garbage garbage");
    EXPECT_TRUE(FilesStartingWith(dir.path(), "progress.db.corrupt-").empty());
}

TEST_F(IntStoreTest, WriteBlockedByAnotherWriterIsRetriedWithTheNextChange) {
    IntStore::Open(file)->SetInt("LevelSave", 2);
    LogCapture log;
    auto store = IntStore::Open(file);
    {
        RawDb other(file);
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock
        // BEGIN IMMEDIATE blocks other writers but not readers, so the old value is still
        // available.
        EXPECT_EQ(store->GetInt("LevelSave"), 2);
        EXPECT_FALSE(store->SetInt("LevelSave", 3));
        EXPECT_EQ(store->GetInt("LevelSave"), 3);
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, "\"LevelSave\"=3"));
        EXPECT_EQ(store->pendingCount(), 1u);
    }
    // The other connection closed with its block and freed the lock. This change takes the waiting
    // LevelSave with it, so nothing stays pending.
    EXPECT_TRUE(store->SetInt("LevelCount", 8));
    EXPECT_EQ(store->pendingCount(), 0u);
    // Opened while the first store is still alive, so the values must already be in the file
    // without waiting for a close.
    auto reopened = IntStore::Open(file);
    EXPECT_EQ(reopened->GetInt("LevelSave"), 3);
    EXPECT_EQ(reopened->GetInt("LevelCount"), 8);
}

TEST_F(IntStoreTest, PendingChangesAreSavedWhenTheStoreCloses) {
    LogCapture log;
    auto store = IntStore::Open(file);
    {
        RawDb other(file);
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        // Fails against the lock and stays pending. No later change follows, so closing the store
        // is the last chance to save it.
        store->SetInt("TotalDamage", 120);
    }
    store.reset();
    EXPECT_EQ(IntStore::Open(file)->GetInt("TotalDamage"), 120);
}

TEST_F(IntStoreTest, FileLockedAgainstReadingIsLeftAlone) {
    IntStore::Open(file)->SetInt("LevelCount", 9);
    LogCapture log;
    {
        RawDb other(file);
        // Unlike BEGIN IMMEDIATE, this shuts out readers as well, so the store cannot load the 9
        // and reads 0.
        ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        auto store = IntStore::Open(file);
        EXPECT_EQ(store->status(), IntStore::Status::Unavailable);
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, file.string() + " is locked"));
        EXPECT_EQ(store->GetInt("LevelCount"), 0);
        // The file is free from here on, yet the store goes on refusing to write, because it never
        // saw what the file holds.
        ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
        // Seeding over progress that was never read would lose it.
        EXPECT_FALSE(store->SetInt("LevelCount", 1));
        EXPECT_EQ(store->GetInt("LevelCount"), 1);
        // Closing reports the change as lost instead of flushing it, and the 9 in the file
        // survives.
        store.reset();
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, "were not saved: \"LevelCount\"=1"));
    }
    EXPECT_EQ(IntStore::Open(file)->GetInt("LevelCount"), 9);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "progress.db.corrupt-").empty());
}

TEST_F(IntStoreTest, FolderThatCannotBeCreatedKeepsTheGameGoing) {
    WriteFile(dir / "blocker", "a file where a folder should be");
    LogCapture log;
    // The parent path is a file, so no folder can be made there. The store still answers reads
    // from memory.
    auto store = IntStore::Open(dir / "blocker" / "progress.db");
    EXPECT_EQ(store->status(), IntStore::Status::Unavailable);
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, (dir / "blocker" / "progress.db").string()));
    EXPECT_FALSE(store->SetInt("LevelSave", 2));
    EXPECT_EQ(store->GetInt("LevelSave"), 2);
}

}  // namespace
