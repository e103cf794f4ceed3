/*
 * Keeps the integers in a map and, for a file-backed store, writes changes to an SQLite file. Open
 * builds the store as Unavailable, and Load raises the status once ReadFile has filled the map.
 * SetInt and DeleteKey both go through Change, which updates the map first, then records the
 * change in pending_, then lets Flush write everything pending in one transaction. pending_ is
 * cleared only after a commit, so a failed write is carried into the next one, and the destructor
 * makes a last attempt and logs what is left. Reads touch only the map.
 */
#include "engine/storage/IntStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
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

// Call this right after the failing call, since SQLite's message belongs to the handle's latest
// call. The mask drops the extended part of the code: 517 & 0xff is 5, SQLITE_BUSY, which IsLock
// can then match.
Failure LastFailure(sqlite3* db, int rc) {
    Failure f{rc & 0xff, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    if (const int err = db != nullptr ? sqlite3_system_errno(db) : 0; err != 0)
        f.message += std::string(": ") + std::strerror(err);
    return f;
}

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

std::optional<Failure> Exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return LastFailure(db, rc);
    return std::nullopt;
}

bool IsLock(const Failure& f) {
    return f.code == SQLITE_BUSY || f.code == SQLITE_LOCKED;
}
bool IsCorrupt(const Failure& f) {
    return f.code == SQLITE_CORRUPT || f.code == SQLITE_NOTADB;
}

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

std::string Describe(std::string_view key, const std::optional<int32_t>& value) {
    return value ? Quoted(key) + "=" + std::to_string(*value) : Quoted(key) + " (deleted)";
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

/// `<file>.corrupt-<stamp>`, with a counter when that name is taken.
fs::path AsideName(const fs::path& file, const std::string& stamp) {
    fs::path candidate = file.string() + ".corrupt-" + stamp;
    std::error_code ec;
    // Tries the plain name, then -2, -3 and so on. An error from exists reads as false and ends
    // the search.
    for (int n = 2; fs::exists(candidate, ec); ++n)
        candidate = file.string() + ".corrupt-" + stamp + "-" + std::to_string(n);
    return candidate;
}

/// Opens and reads the file into `values`; on failure the handle in `db` is closed.
std::optional<Failure> ReadFile(const fs::path& path, IntStore::Access access, sqlite3*& db,
                                std::map<std::string, int32_t, std::less<>>& values,
                                std::vector<std::string>& skipped) {
    const bool readOnly = access == IntStore::Access::ReadOnly;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    auto fail = [&](Failure f) {
        // SQLite can hand out a handle even when opening fails, so it is closed here too. The v2
        // close waits for statements still in scope, such as check, to be finalized. The null lets
        // Load pass the same variable in again.
        sqlite3_close_v2(db);
        db = nullptr;
        return std::optional<Failure>(std::move(f));
    };
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
        return fail(LastFailure(db, rc));
    sqlite3_busy_timeout(db, IntStore::kBusyTimeoutMs);
    // Rollback journal with a directory sync after each commit: a completed write survives a
    // kill or a power cut.
    if (auto f = Exec(db, "PRAGMA synchronous=EXTRA"))
        return fail(*f);

    {
        // The argument 1 stops the check at the first problem found; a sound file gives the single
        // row "ok".
        Statement check(db, "PRAGMA quick_check(1)");
        if (!check.ok())
            return fail(check.failure());
        const int step = sqlite3_step(check.get());
        if (step != SQLITE_ROW)
            return fail(LastFailure(db, step));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string result = text != nullptr ? text : "";
        if (result != "ok")
            return fail({SQLITE_CORRUPT, result});
    }

    bool hasTable = false;
    {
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
    if (!hasTable)
        return std::nullopt;

    Statement select(db, "SELECT key, value FROM ints");
    // An ints table without these columns fails to prepare and is reported as corrupt, so a
    // ReadWrite open sets the file aside.
    if (!select.ok())
        return fail({SQLITE_CORRUPT, "not a progress store: " + select.failure().message});
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        // The byte count is asked for after the text so that it measures the UTF-8 form; using it
        // keeps keys with embedded zero bytes whole.
        const int keyBytes = sqlite3_column_bytes(select.get(), 0);
        std::string k = key != nullptr ? std::string(key, static_cast<size_t>(keyBytes)) : "";
        const sqlite3_int64 v = sqlite3_column_int64(select.get(), 1);
        // An INTEGER column in SQLite can still hold text or a larger number. 2147483648, one past
        // the int32_t maximum, is skipped rather than wrapped to a negative value.
        if (sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
            v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            skipped.push_back(std::move(k));
            continue;
        }
        values.emplace(std::move(k), static_cast<int32_t>(v));
    }
    if (step != SQLITE_DONE)
        return fail(LastFailure(db, step));
    return std::nullopt;
}

}  // namespace

IntStore::IntStore(fs::path path, Status status) : path_(std::move(path)), status_(status) {}

IntStore::~IntStore() {
    // Flush needs db_, which is set whenever the status is Writable. It empties pending_ on
    // success, so what remains below is lost and gets listed.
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

std::unique_ptr<IntStore> IntStore::Open(const fs::path& path, Access access) {
    // Unavailable is the starting point, so each early return in Load that reports a failure
    // leaves the store working from memory only. The absolute path keeps a later change of working
    // directory from mattering.
    std::unique_ptr<IntStore> store(new IntStore(fs::absolute(path), Status::Unavailable));
    store->Load(access);
    return store;
}

void IntStore::Load(Access access) {
    const std::string where = "store " + path_.string();
    std::error_code ec;
    // Noted before ReadFile, which may create the file: a failure on a file that was not there
    // leaves no old progress to move aside.
    const bool existed = fs::exists(path_, ec);
    if (!existed && access == Access::ReadOnly) {
        status_ = Status::ReadOnly;  // nothing stored yet
        return;
    }
    if (!existed) {
        fs::create_directories(path_.parent_path(), ec);
        if (ec) {
            Log::Error("cannot create the folder of " + where + ": " + ec.message() +
                       "; progress will not be saved this run");
            return;
        }
    }

    sqlite3* handle = nullptr;
    std::vector<std::string> skipped;
    std::optional<Failure> failure = ReadFile(path_, access, handle, values_, skipped);
    if (failure && !existed) {
        Log::Error("cannot create " + where + ": " + failure->message +
                   "; progress will not be saved this run");
        return;
    }
    // Tested before the file is set aside, because a locked file may be sound and in use by its
    // owner.
    if (failure && IsLock(*failure)) {
        Log::Error(where + " is locked by another process (" + failure->message +
                   "); its progress is not loaded and nothing will be saved this run");
        return;
    }
    if (failure && access == Access::ReadOnly) {
        Log::Error("cannot read " + where + ": " + failure->message);
        return;
    }
    if (failure) {
        // Set the file aside with its journal files: a journal left behind would be played
        // into the new file.
        const char* what = IsCorrupt(*failure) ? " is corrupt (" : " is unreadable (";
        const std::string stamp = UtcStamp();
        const fs::path aside = AsideName(path_, stamp);
        // ReadFile has closed its connection on failure, so no handle of this store is open on the
        // file being renamed.
        fs::rename(path_, aside, ec);
        if (ec) {
            Log::Error(where + what + failure->message + ") and could not be moved aside: " +
                       ec.message() + "; progress will not be saved this run");
            return;
        }
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const fs::path side = path_.string() + suffix;
            if (fs::exists(side, ec))
                fs::rename(side, AsideName(side, stamp), ec);
        }
        Log::Error(where + what + failure->message + "); moved it to " + aside.string() +
                   " and started a new empty store");
        // A read that failed midway may have left some rows here; the new store has to start
        // empty, like its file.
        values_.clear();
        skipped.clear();
        if (auto again = ReadFile(path_, access, handle, values_, skipped)) {
            Log::Error("cannot create " + where + ": " + again->message +
                       "; progress will not be saved this run");
            return;
        }
    }

    for (const auto& key : skipped)
        Log::Warning(where + ": key " + Quoted(key) +
                     " does not hold a 32-bit integer; it reads as absent");
    db_ = std::make_unique<Database>();
    db_->handle = handle;
    if (access == Access::ReadOnly) {
        status_ = Status::ReadOnly;
    } else if (sqlite3_db_readonly(handle, "main") == 1) {
        // SQLite falls back to a read-only connection when a file opened for writing is
        // write-protected, so a successful open does not prove that writes work.
        status_ = Status::ReadOnly;
        Log::Error(where + " is read-only; progress will not be saved this run");
    } else {
        status_ = Status::Writable;
    }
}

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

bool IntStore::SetInt(std::string_view key, int32_t value) {
    return Change(key, value);
}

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

    // One entry per key, and the latest change wins: if a=1 could not be saved and a=2 follows,
    // only a=2 is written. A delete is queued even when the map lacks the key, since the file may
    // hold a row that was skipped on loading.
    auto it = pending_.find(key);
    if (it != pending_.end())
        it->second = value;
    else
        pending_.emplace(std::string(key), value);

    if (status_ != Status::Writable) {
        const char* why =
            status_ == Status::ReadOnly ? "the file is read-only" : "the file could not be opened";
        Log::Error("store " + path_.string() + ": cannot save " + Describe(key, value) + " (" +
                   why + "); kept for this run");
        return false;
    }
    return Flush(Describe(key, value));
}

bool IntStore::Flush(const std::string& what) {
    sqlite3* db = db_->handle;
    auto failed = [&](const Failure& f) {
        // When BEGIN itself failed, or SQLite has already rolled back, no transaction is open and
        // ROLLBACK would be an error.
        if (sqlite3_get_autocommit(db) == 0)
            Exec(db, "ROLLBACK");
        Log::Error("store " + path_.string() + ": cannot save " + what + " (" + f.message +
                   "); kept for this run and retried with the next change");
        return false;
    };
    // IMMEDIATE takes the write lock at once, so a conflict shows up here, after the busy timeout,
    // and not halfway through the changes.
    if (auto f = Exec(db, "BEGIN IMMEDIATE"))
        return failed(*f);
    // The table can still be missing when ReadFile had to put off creating it; the statements
    // below cannot be prepared without it.
    if (auto f = Exec(db, kCreateTable))
        return failed(*f);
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
        // Both statements are reused across keys and must be reset before they are bound again.
        // SQLITE_STATIC makes no copy: k points into pending_, which does not change during the
        // loop.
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
    // Only a committed change may leave pending_; clearing it earlier would drop changes when
    // COMMIT fails.
    pending_.clear();
    return true;
}

}  // namespace engine
