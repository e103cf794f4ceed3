/*
 * Keeps 32-bit integers in a map in memory and, unless the store is memory-only, mirrors changes
 * to an SQLite table. Reads use the map alone; a change updates the map, joins `pending_` and is
 * written with everything else pending in one transaction, so the next change retries a failed
 * write. Opening checks the file; a damaged one is moved aside and replaced by the last good copy
 * or an empty store. Checkpoint makes that copy through an in-memory backup, once nothing is
 * pending. The status set while opening decides which of these paths a change takes.
 */
#include "engine/storage/IntStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <tuple>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

struct IntStore::Database {
    sqlite3* handle = nullptr;
    ~Database() { sqlite3_close_v2(handle); }
};

namespace {

struct Failure {
    int code;  // primary SQLite result code
    std::string message;
};

// Call it before anything else uses `db`, since SQLite keeps the message of the latest call only.
// `rc & 0xff` drops the extended part of a code: SQLITE_IOERR_FSYNC, 1034, becomes SQLITE_IOERR,
// 10, so callers can compare primary codes. Without a handle the text comes from the code.
Failure LastFailure(sqlite3* db, int rc) {
    Failure f{rc & 0xff, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    if (const int err = db != nullptr ? sqlite3_system_errno(db) : 0; err != 0)
        f.message += std::string(": ") + std::strerror(err);
    return f;
}

// Finalizes a prepared statement on every way out of its scope. A failed prepare leaves `stmt_`
// null, so test `ok()` before using `get()`; finalizing null does nothing.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }
    Failure failure() const { return LastFailure(db_, rc_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// An empty result means success, so `if (auto f = Exec(...))` is the failure branch.
std::optional<Failure> Exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return LastFailure(db, rc);
    return std::nullopt;
}

bool IsLock(const Failure& f) {
    return f.code == SQLITE_BUSY || f.code == SQLITE_LOCKED;
}
// Load uses this just to word its message: files that fail in other ways, locks apart, are set
// aside too.
bool IsCorrupt(const Failure& f) {
    return f.code == SQLITE_CORRUPT || f.code == SQLITE_NOTADB;
}

// IF NOT EXISTS lets Flush run this in each transaction, which covers a file whose table could not
// be made while opening.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "WITHOUT ROWID";

std::string Quoted(std::string_view key) {
    std::string s;
    s.reserve(key.size() + 2);
    s += '"';
    s += key;
    s += '"';
    return s;
}

// Gives `"coins"=5` for a write and `"coins" (deleted)` for an empty value, which stands for a
// deletion in `pending_` too.
std::string Describe(std::string_view key, const std::optional<int32_t>& value) {
    return value ? Quoted(key) + "=" + std::to_string(*value) : Quoted(key) + " (deleted)";
}

// The fields have fixed widths and the year comes first, so comparing stamps as strings orders
// them by time; the sort in SetAside depends on it.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

struct Aside {
    std::string stamp;
    int counter;  // 1 for the name without one
    fs::path path;
    bool regular;
};

/// What was set aside for `file` ("<file>.corrupt-<stamp>" or "...-<stamp>-<n>"), newest first.
std::vector<Aside> SetAside(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<Aside> aside;
    std::error_code ec;
    for (auto it = fs::directory_iterator(file.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const std::string rest = name.substr(prefix.size());
        // A stamp is 8 digits, a dash and 6 digits, so the second dash, at index 15, starts the
        // counter: a stamp followed by `-3` splits into the stamp and 3. Without a second dash
        // `substr(0, npos)` keeps the whole text and the counter is 1.
        const size_t dash = rest.find('-', rest.find('-') + 1);
        const int n = dash == std::string::npos ? 1 : std::atoi(rest.c_str() + dash + 1);
        // A separate error code, because the loop stops when `ec` is set and one entry of unknown
        // type should not end the listing.
        std::error_code typeError;
        aside.push_back({rest.substr(0, dash), n, it->path(), it->is_regular_file(typeError)});
    }
    // Counters compare as numbers, so 10 counts as newer than 9.
    std::sort(aside.begin(), aside.end(), [](const Aside& a, const Aside& b) {
        return std::tie(a.stamp, a.counter) > std::tie(b.stamp, b.counter);
    });
    return aside;
}

/// `<file>.corrupt-<stamp>`, with a counter above the others of that stamp when it is taken.
fs::path AsideName(const fs::path& file, const std::string& stamp) {
    const std::string base = file.string() + ".corrupt-" + stamp;
    int last = 0;
    for (const Aside& a : SetAside(file))
        if (a.stamp == stamp)
            last = std::max(last, a.counter);
    std::error_code ec;
    if (last == 0 && !fs::exists(base, ec))
        return base;
    // Goes one above the highest counter and fills no gaps, which keeps a later file sorting as
    // newer: with the plain name (1) and `-5` present the result is `-6`. `max(last, 1)` covers a
    // plain name that exists but was not listed; the result is then `-2`.
    return base + "-" + std::to_string(std::max(last, 1) + 1);
}

/// Deletes all but the newest `IntStore::kKeptCorruptCopies` files set aside for `file`
/// (anything else set aside, a folder say, is left alone).
void PruneAside(const fs::path& file) {
    int kept = 0;
    std::error_code ec;
    for (const Aside& a : SetAside(file))
        if (a.regular && ++kept > IntStore::kKeptCorruptCopies)
            fs::remove(a.path, ec);
}

// Reads the current errno, so it has to come right after the call that failed.
std::string Errno(const char* what, const fs::path& file) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

/// Puts `size` bytes in `target` so that a kill or a power cut leaves either the old file or
/// the new one: a temporary file beside it, synced, renamed over it, and the folder synced.
std::optional<std::string> WriteAtomically(const fs::path& target, const void* data, size_t size) {
    // It sits beside the target because a rename replaces a file atomically only within one file
    // system. O_TRUNC clears whatever an interrupted run left under this name.
    const fs::path temp = target.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return Errno("cannot create", temp);
    const auto* bytes = static_cast<const char*>(data);
    std::optional<std::string> error;
    // A write may take fewer bytes than asked: if 4096 of 10000 are accepted, the next round
    // starts at offset 4096. EINTR changes neither `done` nor `error`, so the same write is
    // repeated.
    for (size_t done = 0; !error && done < size;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno != EINTR)
            error = Errno("cannot write", temp);
        else if (n > 0)
            done += static_cast<size_t>(n);
    }
    // The data has to be on disk before the rename; the other way round, a power cut could leave
    // the target's name on an incomplete file.
    if (!error && ::fsync(fd) != 0)
        error = Errno("cannot sync", temp);
    if (::close(fd) != 0 && !error)
        error = Errno("cannot write", temp);
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0)
        error = Errno("cannot rename", temp);
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    // The rename is a change to the folder, so the folder is what must be synced to make it last.
    // A bare file name has no parent path and means the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

/// SQLite's quick check of `db`; the problem when it does not answer "ok".
std::optional<Failure> QuickCheck(sqlite3* db) {
    // The argument 1 ends the check at the first problem. Damage it finds arrives as a row of text
    // and not as an error code, so any text but "ok" is turned into SQLITE_CORRUPT here.
    Statement check(db, "PRAGMA quick_check(1)");
    if (!check.ok())
        return check.failure();
    const int step = sqlite3_step(check.get());
    if (step != SQLITE_ROW)
        return LastFailure(db, step);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    const std::string result = text != nullptr ? text : "";
    if (result != "ok")
        return Failure{SQLITE_CORRUPT, result};
    return std::nullopt;
}

/// Why the good copy at `file` cannot be restored, or nothing when it can.
std::optional<std::string> UnusableGoodCopy(const fs::path& file) {
    sqlite3* db = nullptr;
    std::optional<std::string> problem;
    // Opened read-only so that judging the copy cannot alter it. SQLite usually returns a handle
    // even when opening fails, so the handle is closed on each path.
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        problem = LastFailure(db, rc).message;
    } else if (auto f = QuickCheck(db)) {
        problem = f->message;
    } else {
        // SQLite takes a zero-byte file for a valid empty database, so passing the quick check is
        // not enough: the table must exist too.
        Statement find(db, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name='ints'");
        if (!find.ok() || sqlite3_step(find.get()) != SQLITE_ROW)
            problem = "it holds no progress";
    }
    sqlite3_close_v2(db);
    return problem;
}

// The file clock may count from another epoch than the system clock, so the time goes through
// `to_sys` before it is formatted.
std::string UtcTime(fs::file_time_type time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(time)));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

/// Copies the good copy `good` over `file`; a description of the copy, or the problem.
std::pair<bool, std::string> RestoreGoodCopy(const fs::path& good, const fs::path& file) {
    if (auto problem = UnusableGoodCopy(good))
        return {false, *problem};
    std::ifstream in(good, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof())
        return {false, Errno("cannot read", good)};
    if (auto error = WriteAtomically(file, bytes.data(), bytes.size()))
        return {false, *error};
    std::error_code ec;
    // The time only adds detail to the message; if it cannot be read, the restore still counts as
    // done.
    const auto saved = fs::last_write_time(good, ec);
    return {true, good.string() + (ec ? "" : " (saved " + UtcTime(saved) + ")")};
}

/// Opens and reads the file into `values`; on failure the handle in `db` is closed.
std::optional<Failure> ReadFile(const fs::path& path, IntStore::Access access, sqlite3*& db,
                                std::map<std::string, int32_t, std::less<>>& values,
                                std::vector<std::string>& skipped) {
    const bool readOnly = access == IntStore::Access::ReadOnly;
    // When the file may not be written, SQLite can open it read-only and still report success,
    // which is why sqlite3_db_readonly is asked later.
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    auto fail = [&](Failure f) {
        // A Statement of the caller may still be alive at this point. The `_v2` close then waits
        // for it to be finalized, where sqlite3_close would refuse with SQLITE_BUSY.
        sqlite3_close_v2(db);
        db = nullptr;
        return std::optional<Failure>(std::move(f));
    };
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
        return fail(LastFailure(db, rc));
    // Set before the first statement, so that a short lock held by another connection is waited
    // out, both here and in later writes.
    sqlite3_busy_timeout(db, IntStore::kBusyTimeoutMs);
    // Rollback journal with a directory sync after each commit: a completed write survives a
    // kill or a power cut.
    if (auto f = Exec(db, "PRAGMA synchronous=EXTRA"))
        return fail(*f);

    // Opening succeeds even on a damaged file, because SQLite reads the content later; the check
    // therefore precedes any use of the data.
    if (auto f = QuickCheck(db))
        return fail(*f);

    bool hasTable = false;
    {
        // The inner scope finalizes `find` early: stopped at a row, it would keep its read
        // transaction open during the rest of the load.
        Statement find(db, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name='ints'");
        if (!find.ok())
            return fail(find.failure());
        const int step = sqlite3_step(find.get());
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return fail(LastFailure(db, step));
        hasTable = step == SQLITE_ROW;
    }
    if (!hasTable && !readOnly && sqlite3_db_readonly(db, "main") == 0) {
        // A new file gets its table at once so that it is never left empty. A lock or a
        // read-only folder only delays this to the first write.
        if (auto f = Exec(db, kCreateTable);
            f && !IsLock(*f) && f->code != SQLITE_READONLY && f->code != SQLITE_CANTOPEN)
            return fail(*f);
    }
    // A missing table is a success with no values. The handle stays open, and Flush makes the
    // table before it writes.
    if (!hasTable)
        return std::nullopt;

    Statement select(db, "SELECT key, value FROM ints");
    // This fails when `ints` lacks one of the two columns. Reporting it as corrupt makes Load set
    // such a file aside when it may write.
    if (!select.ok())
        return fail({SQLITE_CORRUPT, "not a progress store: " + select.failure().message});
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        // Asked after the text, so it counts the bytes of the UTF-8 form; with it a key that
        // contains a zero byte is kept whole.
        const int keyBytes = sqlite3_column_bytes(select.get(), 0);
        std::string k = key != nullptr ? std::string(key, static_cast<size_t>(keyBytes)) : "";
        const sqlite3_int64 v = sqlite3_column_int64(select.get(), 1);
        // SQLite may store other types in an INTEGER column, and reading the text "abc" as a
        // number would quietly give 0. A value of 2147483648, one above the maximum, is skipped
        // too, since the cast would make it -2147483648.
        if (sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
            v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            skipped.push_back(std::move(k));
            continue;
        }
        values.emplace(std::move(k), static_cast<int32_t>(v));
    }
    // The loop ends on errors as well; without this test the rows read so far would pass for the
    // whole store.
    if (step != SQLITE_DONE)
        return fail(LastFailure(db, step));
    return std::nullopt;
}

}  // namespace

IntStore::IntStore(fs::path path, Status status) : path_(std::move(path)), status_(status) {}

IntStore::~IntStore() {
    // Last attempt for changes whose earlier write failed. Flush empties `pending_` on success, so
    // whatever is left afterwards is lost and gets listed.
    if (!pending_.empty() && status_ == Status::Writable)
        Flush(std::to_string(pending_.size()) + " change(s)");
    if (pending_.empty())
        return;
    std::string lost;
    for (const auto& [key, value] : pending_) {
        if (!lost.empty())
            lost += ", ";
        lost += Describe(key, value);
    }
    Log::Error("store " + path_.string() + ": " + std::to_string(pending_.size()) +
               " change(s) of this run were not saved: " + lost);
}

std::unique_ptr<IntStore> IntStore::InMemory() {
    return std::unique_ptr<IntStore>(new IntStore({}, Status::Memory));
}

// Returns a store even when the file cannot be used: it starts as Unavailable, and a Load that
// gives up leaves it so, with changes kept in memory. The absolute path keeps later writes in
// place if the working directory changes.
std::unique_ptr<IntStore> IntStore::Open(const fs::path& path, Access access) {
    std::unique_ptr<IntStore> store(new IntStore(fs::absolute(path), Status::Unavailable));
    store->Load(access);
    return store;
}

fs::path IntStore::goodCopyPath() const {
    return path_.empty() ? fs::path() : fs::path(path_.string() + kGoodCopySuffix);
}

void IntStore::Load(Access access) {
    const std::string where = "store " + path_.string();
    std::error_code ec;
    // Asked before SQLite can create the file. A failure on a file that was not there means it
    // could not be made; on one that was, it may mean damage.
    const bool existed = fs::exists(path_, ec);
    if (!existed && access == Access::ReadOnly) {
        status_ = Status::ReadOnly;  // nothing stored yet
        return;
    }
    if (!existed) {
        fs::create_directories(path_.parent_path(), ec);
        if (ec) {
            NotCreated("cannot create the folder of " + where + ": " + ec.message());
            return;
        }
    }

    const fs::path good = goodCopyPath();
    sqlite3* handle = nullptr;
    std::vector<std::string> skipped;
    std::optional<Failure> failure;
    // SQLite takes an empty file for a new store; where progress was kept it is damage.
    if (existed && access == Access::ReadWrite && fs::is_regular_file(path_, ec) &&
        fs::file_size(path_, ec) == 0 && fs::exists(good, ec))
        failure = Failure{SQLITE_NOTADB, "the file is empty"};
    else
        failure = ReadFile(path_, access, handle, values_, skipped);
    if (failure && !existed) {
        NotCreated("cannot create " + where + ": " + failure->message);
        return;
    }
    // This must precede the set-aside: a locked file may be sound and in use by another process.
    // Unlike NotCreated, this path does not set `createLater_`, so it arranges no later attempt.
    if (failure && IsLock(*failure)) {
        Log::Error(where + " is locked by another process (" + failure->message +
                   "); its progress is not loaded and nothing will be saved this run");
        return;
    }
    // Opening for reading reports damage but leaves the file where it is.
    if (failure && access == Access::ReadOnly) {
        Log::Error("cannot read " + where + ": " + failure->message);
        return;
    }
    if (failure) {
        // Set the file aside with its journal files: a journal left behind would be played
        // into the new file.
        const char* what = IsCorrupt(*failure) ? " is corrupt (" : " is unreadable (";
        // The file and its journals share one stamp, so that what belongs together can be matched.
        const std::string stamp = UtcStamp();
        const fs::path aside = AsideName(path_, stamp);
        fs::rename(path_, aside, ec);
        // With the damaged file still in place, restoring would overwrite it, so the load ends
        // here as Unavailable.
        if (ec) {
            Log::Error(where + what + failure->message + ") and could not be moved aside: " +
                       ec.message() + "; progress will not be saved this run");
            return;
        }
        PruneAside(path_);
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const fs::path side = path_.string() + suffix;
            if (fs::exists(side, ec)) {
                fs::rename(side, AsideName(side, stamp), ec);
                PruneAside(side);
            }
        }
        std::string outcome = " and started a new empty store";
        if (fs::exists(good, ec)) {
            const auto [restored, said] = RestoreGoodCopy(good, path_);
            outcome = restored ? " and restored the last good copy " + said
                               : " and started a new empty store: the last good copy " +
                                     good.string() + " cannot be used (" + said + ")";
        }
        Log::Error(where + what + failure->message + "); moved it to " + aside.string() + outcome);
        // The failed read may have stored some rows before it met the damage. `emplace` keeps an
        // existing entry, so stale values would win over restored ones.
        values_.clear();
        skipped.clear();
        // Reads the restored copy or, when there is none, lets SQLite create a new file at the
        // freed path.
        if (auto again = ReadFile(path_, access, handle, values_, skipped)) {
            Log::Error("cannot create " + where + ": " + again->message +
                       "; progress will not be saved this run");
            return;
        }
    }

    for (const auto& key : skipped)
        Log::Warning(where + ": key " + Quoted(key) +
                     " does not hold a 32-bit integer; it reads as absent");
    // The store owns the handle from here on; the failure returns above need no close, because
    // ReadFile has done it.
    db_ = std::make_unique<Database>();
    db_->handle = handle;
    if (access == Access::ReadOnly) {
        status_ = Status::ReadOnly;
    } else if (sqlite3_db_readonly(handle, "main") == 1) {
        status_ = Status::ReadOnly;
        Log::Error(where + " is read-only; progress will not be saved this run");
    } else {
        status_ = Status::Writable;
        // Progress kept before good copies were made gets one at once.
        if (!values_.empty() && !fs::exists(good, ec))
            WriteGoodCopy();
    }
}

// Answers from memory, so changes that could not be saved are seen as well. The default is not
// stored.
int32_t IntStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : defaultValue;
}

bool IntStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::vector<std::string> IntStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_)
        keys.push_back(entry.first);
    return keys;
}

// True means the value is in the file, or the store is memory-only; after false it still holds for
// this run.
bool IntStore::SetInt(std::string_view key, int32_t value) {
    return Change(key, value);
}

// An absent key is deleted in the file as well, which clears a row that Load skipped for not
// holding a 32-bit integer.
bool IntStore::DeleteKey(std::string_view key) {
    return Change(key, std::nullopt);
}

bool IntStore::Change(std::string_view key, std::optional<int32_t> value) {
    if (value) {
        auto it = values_.find(key);
        if (it != values_.end())
            it->second = *value;
        else
            values_.emplace(std::string(key), *value);
    } else if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
    if (status_ == Status::Memory)
        return true;

    // One entry per key, holding the latest state: setting a key to 1 and then to 2 while saving
    // fails leaves just 2 to write. A deletion needs an entry too, since the row may still be in
    // the file.
    auto it = pending_.find(key);
    if (it != pending_.end())
        it->second = value;
    else
        pending_.emplace(std::string(key), value);

    // Create changes the status when it succeeds, so the test below sees the new one and this
    // change is saved at once.
    if (status_ == Status::Unavailable && createLater_)
        Create();
    if (status_ != Status::Writable) {
        const char* why =
            status_ == Status::ReadOnly ? "the file is read-only" : "the file could not be opened";
        WriteFailed("store " + path_.string() + ": cannot save " + Describe(key, value) + " (" +
                    why + "); it and later changes are kept for this run");
        return false;
    }
    return Flush(Describe(key, value));
}

// Writes everything pending in one transaction; `what` serves the error message alone. The status
// must be Writable, which implies that `db_` is set. On failure `pending_` stays complete for the
// next attempt.
bool IntStore::Flush(const std::string& what) {
    sqlite3* db = db_->handle;
    auto failed = [&](const Failure& f) {
        // Autocommit is off while a transaction is open. A failed BEGIN opens none and some errors
        // make SQLite roll back by itself, so this runs only if one remains; left open, it would
        // make the next BEGIN fail.
        if (sqlite3_get_autocommit(db) == 0)
            Exec(db, "ROLLBACK");
        WriteFailed("store " + path_.string() + ": cannot save " + what + " (" + f.message +
                    "); it and later changes are kept for this run and retried with each change");
        return false;
    };
    // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not
    // halfway through the changes.
    if (auto f = Exec(db, "BEGIN IMMEDIATE"))
        return failed(*f);
    if (auto f = Exec(db, kCreateTable))
        return failed(*f);
    // Prepared after the table is made, because preparing against a missing table fails.
    Statement upsert(db,
                     "INSERT INTO ints(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    Statement remove(db, "DELETE FROM ints WHERE key = ?1");
    if (!upsert.ok())
        return failed(upsert.failure());
    if (!remove.ok())
        return failed(remove.failure());
    for (const auto& [k, v] : pending_) {
        sqlite3_stmt* stmt = v ? upsert.get() : remove.get();
        // A statement that has been stepped must be reset before it is bound again. SQLITE_STATIC
        // makes SQLite use the key's bytes in place; they live in `pending_`, which stays
        // unchanged until after COMMIT.
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        if (v)
            sqlite3_bind_int64(stmt, 2, *v);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
            return failed(LastFailure(db, rc));
    }
    if (auto f = Exec(db, "COMMIT"))
        return failed(*f);
    const size_t saved = pending_.size();
    pending_.clear();
    if (failing_) {
        failing_ = false;
        Log::Report("store " + path_.string() + ": saving works again; saved the " +
                    std::to_string(saved) + " change(s) kept for this run");
    }
    // Makes up for a Checkpoint that came while changes were pending, or for a copy that failed.
    // Its result does not alter the return value, since the changes are already saved.
    if (checkpointDue_)
        WriteGoodCopy();
    return true;
}

// Setting `failing_` here keeps WriteFailed quiet about the same trouble and lets the first
// successful Flush report that saving works again.
void IntStore::NotCreated(const std::string& message) {
    createLater_ = true;
    failing_ = true;
    Log::Error(message +
               "; progress is kept for this run and the store is made at the next change");
}

// An early return leaves `createLater_` set, so the next change tries again; NotCreated has
// already logged the problem.
void IntStore::Create() {
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    if (ec)
        return;
    sqlite3* handle = nullptr;
    // What the file holds is this run's own failed start: the changes held back go over it.
    std::map<std::string, int32_t, std::less<>> read;
    std::vector<std::string> skipped;
    if (ReadFile(path_, Access::ReadWrite, handle, read, skipped))
        return;
    createLater_ = false;
    db_ = std::make_unique<Database>();
    db_->handle = handle;
    status_ = sqlite3_db_readonly(handle, "main") == 1 ? Status::ReadOnly : Status::Writable;
}

// Logs only the first of a series of failures; a successful Flush ends the series.
void IntStore::WriteFailed(const std::string& message) {
    if (!failing_)
        Log::Error(message);
    failing_ = true;
}

// While changes are pending the file lacks them, so the copy is put off until Flush has saved
// them, and the answer is false.
bool IntStore::Checkpoint() {
    if (status_ == Status::Memory)
        return true;
    if (status_ != Status::Writable)
        return false;
    if (!pending_.empty()) {
        checkpointDue_ = true;
        return false;
    }
    return WriteGoodCopy();
}

bool IntStore::WriteGoodCopy() {
    checkpointDue_ = true;  // until the copy is made
    const fs::path good = goodCopyPath();
    std::optional<std::string> problem;
    // The online backup copies the file as one consistent state; checked, it is written whole.
    sqlite3* copy = nullptr;
    if (sqlite3_open(":memory:", &copy) != SQLITE_OK) {
        problem = sqlite3_errmsg(copy);
    } else if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_->handle, "main");
               backup == nullptr) {
        problem = sqlite3_errmsg(copy);
    } else {
        // -1 copies all pages in one step, so no other write can fall in between. SQLITE_OK would
        // mean that pages remain; SQLITE_DONE is the full success.
        const int step = sqlite3_backup_step(backup, -1);
        // The backup must be finished before `copy` is used for anything else, such as the check
        // and the serializing below.
        sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE) {
            problem = LastFailure(db_->handle, step).message;
        } else if (auto f = QuickCheck(copy)) {
            problem = f->message;
        } else {
            sqlite3_int64 size = 0;
            // Yields the same bytes a database file would hold, in memory that SQLite allocates
            // and sqlite3_free releases.
            unsigned char* bytes = sqlite3_serialize(copy, "main", &size, 0);
            if (bytes == nullptr)
                problem = "out of memory";
            else
                problem = WriteAtomically(good, bytes, static_cast<size_t>(size));
            sqlite3_free(bytes);
        }
    }
    sqlite3_close_v2(copy);
    if (problem) {
        // Logged once per series of failures. `checkpointDue_` is still true, so the next
        // successful Flush tries again.
        if (!goodCopyFailing_)
            Log::Error("store " + path_.string() + ": cannot write its good copy " + good.string() +
                       " (" + *problem + "); the older copy stays and the next change tries again");
        goodCopyFailing_ = true;
        return false;
    }
    if (goodCopyFailing_)
        Log::Info("store " + path_.string() + ": its good copy " + good.string() +
                  " is written again");
    goodCopyFailing_ = false;
    checkpointDue_ = false;
    return true;
}

}  // namespace engine
