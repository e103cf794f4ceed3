// Saved progress that is out of range or damaged, met by the real boot scene: the game starts a
// level it can play and loses nothing that was stored.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "ContentFolder.h"
#include "GameBoot.h"
#include "engine/core/Log.h"
#include "engine/storage/IntStore.h"

namespace fs = std::filesystem;

namespace {

/// Frames from loading the boot scene until the saved level has surely been opened.
constexpr int kBootFrames = 30;

/// Progress that is not the saved level, and must come through every boot unchanged.
const std::map<std::string, int32_t> kRest = {
    {"LevelCount", 7}, {"LevelLoop", 2}, {"TotalDamage", 1234}};

// Builds an in-memory store with the two values under test plus everything in kRest, so
// ExpectTheRestKept can later tell whether the boot touched the other keys.
std::unique_ptr<engine::IntStore> StoreWith(int32_t levelSave, int32_t levelTry) {
    auto store = engine::IntStore::InMemory();
    store->SetInt("LevelSave", levelSave);
    store->SetInt("levelTry", levelTry);
    for (const auto& [key, value] : kRest)
        store->SetInt(key, value);
    return store;
}

// Walks kRest and not the store, so LevelSave, levelTry and keys the game adds may change freely
// without failing a test.
void ExpectTheRestKept(const engine::IntStore& store) {
    for (const auto& [key, value] : kRest)
        EXPECT_EQ(store.GetInt(key), value) << key;
}

std::string Bytes(const fs::path& file) {
    // Binary mode keeps the comparison exact on platforms that translate line ends. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ASSERT_EQ needs a function returning void, and it leaves only this function: a caller goes on
// after a failed statement, with the failure recorded.
void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

/// A store file holding the rest, saved level 1 and the given extra rows (SQL values).
fs::path WriteStore(const fs::path& file, const std::string& extraRows = "") {
    sqlite3* db = nullptr;
    // EXPECT and not ASSERT, because this function returns a path.
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    Exec(db,
         "CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
         "WITHOUT ROWID");
    // The first row has no leading comma and each later one brings its own, so extraRows must
    // start with ", " or be empty.
    std::string rows = "('LevelSave', 1)";
    for (const auto& [key, value] : kRest)
        rows += ", ('" + key + "', " + std::to_string(value) + ")";
    Exec(db, "INSERT INTO ints VALUES " + rows + extraRows);
    // Closed before returning, so this connection holds no lock when the game opens the file.
    sqlite3_close(db);
    return file;
}

TEST(BadProgressTest, SavedLevelsInRangeOpenThatLevel) {
    // Both saved values expect 1 from Run, so the result is not simply the saved number.
    for (const int32_t saved : {0, 1}) {
        SCOPED_TRACE(saved);
        GameBoot game(StoreWith(saved, 1));
        EXPECT_EQ(game.Run(0, kBootFrames), 1);
        ExpectTheRestKept(game.store());
    }
}

TEST(BadProgressTest, ANegativeTryCountStartsTheLevel) {
    GameBoot game(StoreWith(1, -5));
    EXPECT_EQ(game.Run(0, kBootFrames), 1);
    ExpectTheRestKept(game.store());
}

TEST(BadProgressTest, SavedLevelsOutOfRangeFallBackToTheFirstLevel) {
    // The number of shipped scenes is the first index past the end, and it follows the list when
    // scenes are added.
    const int32_t pastTheEnd = static_cast<int32_t>(GameBoot::ShippedScenes().size());
    // The two extremes also catch index arithmetic that would overflow, such as adding 1 to
    // INT32_MAX.
    for (const int32_t saved : {pastTheEnd, 99, -3, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(saved);
        GameBoot game(StoreWith(saved, 3));
        EXPECT_EQ(game.Run(0, kBootFrames), 1);
        ExpectTheRestKept(game.store());
    }
}

TEST(BadProgressTest, RowsThatAreNoIntegersReadAsAbsentAndStayInTheFile) {
    ContentFolder data;
    // SQLite keeps a value as it is when the INTEGER column cannot convert it without loss: 'many'
    // stays text and 2.5 stays real. 99999999999 is an integer to SQLite, but past the int32_t
    // limit of 2147483647.
    const fs::path file = WriteStore(data.path() / "progress.db",
                                     ", ('Coins', 'many'), ('Gems', 99999999999), ('Keys', 2.5)");
    {
        GameBoot game(engine::IntStore::Open(file));
        EXPECT_EQ(game.Run(0, kBootFrames), 1);
        ExpectTheRestKept(game.store());
        EXPECT_FALSE(game.store().HasKey("Coins"));
    }
    // Reads the table through SQLite itself, because the store reports such rows as absent and
    // could not show that they are still there. The block above has already ended the game and its
    // store.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM ints WHERE key IN ('Coins', 'Gems', 'Keys')", -1,
                       &select, nullptr);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(select, 0), 3);
    sqlite3_finalize(select);
    sqlite3_close(db);
}

// Whatever is wrong with the file, its bytes survive the boot: in place, or set aside next to a
// new store. (Read-only files are the store's own tests: they need an unprivileged process.)
TEST(BadProgressTest, DamagedOrBlockedStoreFilesStartTheGameAndKeepTheirBytes) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since lambdas without captures convert to it.
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "LevelSave=4\n"; }},
        {"cut in half",
         [](const fs::path& file) {
             WriteStore(file);
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"zero bytes", [](const fs::path& file) { std::ofstream{file}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so a file set aside in one case cannot satisfy the check of
        // the next.
        ContentFolder data;
        const fs::path file = data.path() / "progress.db";
        c.make(file);
        const std::string before = Bytes(file);
        {
            engine::LogCapture log;
            GameBoot game(engine::IntStore::Open(file));
            EXPECT_EQ(game.Run(0, kBootFrames), 1);
        }
        // An empty file has nothing to lose, so that case passes whatever the store writes into
        // it. Otherwise the old bytes must be in the file itself or in a neighbour with the
        // corrupt prefix.
        bool kept = Bytes(file) == before || before.empty();
        for (const auto& entry : fs::directory_iterator(data.path()))
            kept = kept || (entry.path().filename().string().starts_with("progress.db.corrupt-") &&
                            Bytes(entry.path()) == before);
        EXPECT_TRUE(kept) << "the file's bytes were lost";
    }
}

TEST(BadProgressTest, AStoreLockedByAnotherProcessIsLeftAsItWas) {
    ContentFolder data;
    const fs::path file = WriteStore(data.path() / "progress.db");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // A second connection stands in for the other process: SQLite's exclusive lock shuts out other
    // connections even within one process. It is held until the game is gone.
    Exec(other, "BEGIN EXCLUSIVE");
    const std::string before = Bytes(file);
    {
        engine::LogCapture log;
        GameBoot game(engine::IntStore::Open(file));
        EXPECT_EQ(game.Run(0, kBootFrames), 1);
    }
    // The transaction wrote nothing, so rolling it back only releases the lock. Without that, the
    // store opened at the end could not read the rows.
    Exec(other, "ROLLBACK");
    sqlite3_close(other);
    EXPECT_EQ(Bytes(file), before);
    auto store = engine::IntStore::Open(file);
    ExpectTheRestKept(*store);
}

}  // namespace
