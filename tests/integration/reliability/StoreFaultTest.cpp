// What a phone does to the progress file, met by the real executable: a damaged file after
// three won houses, a disk that fills up mid-run, a second copy of the game on the same
// folder, and kills at random moments of play. Progress survives each of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ContentFolder.h"
#include "engine/sdk/EventJournal.h"
#include "engine/storage/IntStore.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLevelStarted = "LevelLoop:";

bool SoakWanted() {
    const char* soak = std::getenv("HS_SOAK");
    return soak != nullptr && std::string(soak) == "1";
}

std::vector<std::string> Play(const fs::path& data, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", data.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

/// A bot run that goes on until it is killed.
std::vector<std::string> BotPlay(const fs::path& data) {
    return Play(data, {"--autoplay", "--frames", "10000000"});
}

std::map<std::string, int32_t> Stored(const fs::path& data) {
    std::map<std::string, int32_t> values;
    auto store = engine::IntStore::Open(data / "progress.db", engine::IntStore::Access::ReadOnly);
    for (const auto& key : store->Keys())
        values[key] = store->GetInt(key);
    return values;
}

/// SQLite's full check of the file as the game left it ("ok" when whole).
std::string IntegrityOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        if (sqlite3_step(check) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return result;
}

int CountLines(const std::string& text, const std::string& fragment) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        count += line.find(fragment) != std::string::npos;
    return count;
}

/// Reads the child's lines until one holds `fragment`; false when it ended first.
bool ReadUntil(ChildProcess& game, const std::string& fragment) {
    while (const auto line = game.ReadLine())
        if (line->find(fragment) != std::string::npos)
            return true;
    return false;
}

/// A data folder after three houses won by the bot, made once and copied for each test.
class ThreeWins {
public:
    static const ThreeWins& Get() {
        static const ThreeWins made;
        return made;
    }
    /// A copy of the folder in `into`.
    void CopyTo(const fs::path& into) const {
        fs::copy(folder_.path(), into, fs::copy_options::recursive);
    }
    const std::map<std::string, int32_t>& values() const { return values_; }

private:
    ThreeWins() {
        ChildProcess game(HS_APP, Play(folder_.path(), {"--autoplay", "--levels", "3"}));
        EXPECT_EQ(game.Wait(), 0) << game.errors();
        values_ = Stored(folder_.path());
    }
    ContentFolder folder_;
    std::map<std::string, int32_t> values_;
};

/// The store as the bot's three wins leave it.
const std::map<std::string, int32_t> kThreeWins = {
    {"LevelCount", 4}, {"LevelLoop", 1}, {"LevelSave", 4}, {"TotalDamage", 241}, {"levelTry", 4}};

/// A data folder of a player who has won the first three houses.
class WonFolder : public ContentFolder {
public:
    /// `played`: the bot won them in the real executable (once per test program, then copied);
    /// else the store is written as they leave it.
    explicit WonFolder(bool played = false) {
        if (!played) {
            won_ = kThreeWins;
            auto progress = engine::IntStore::Open(store());
            for (const auto& [key, value] : won_)
                progress->SetInt(key, value);
            progress->Checkpoint();
            return;
        }
        won_ = ThreeWins::Get().values();
        EXPECT_EQ(won_["LevelCount"], 4) << "the bot did not win the first three houses";
        EXPECT_EQ(won_["LevelSave"], 4);
        EXPECT_GT(won_["TotalDamage"], 0);
        fs::remove(path());
        ThreeWins::Get().CopyTo(path());
    }
    fs::path store() const { return path() / "progress.db"; }
    const std::map<std::string, int32_t>& won() const { return won_; }

private:
    std::map<std::string, int32_t> won_;
};

/// A short start that opens the saved house and plays nothing; what it logged.
std::string Start(const fs::path& data) {
    ChildProcess game(HS_APP, Play(data, {"--frames", "5"}));
    EXPECT_EQ(game.Wait(), 0) << game.errors();
    return game.errors();
}

TEST(StoreFaultTest, ADamagedStoreAfterThreeWinsResumesAtHouseFourWithTheirTotals) {
    struct Case {
        const char* what;
        void (*damage)(const fs::path& file);
    };
    const Case cases[] = {
        {"overwritten with garbage",
         [](const fs::path& f) {
             const auto size = fs::file_size(f);
             std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(size, '\x5a');
         }},
        {"cut to half", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WonFolder data(true);
        const auto& won = data.won();
        c.damage(data.store());
        const std::string said = Start(data.path());
        EXPECT_EQ(CountLines(said, "restored the last good copy"), 1) << said;
        EXPECT_EQ(CountLines(said, "error"), 1) << said;
        auto now = Stored(data.path());
        EXPECT_EQ(now["LevelSave"], 4) << "house 4 opens";
        for (const char* key : {"LevelCount", "TotalDamage", "LevelLoop"})
            EXPECT_EQ(now[key], won.at(key)) << key;
    }
}

/// The damage the bot's report gives a won house ("level 4: won in 9.1 s, damage 31, ...").
int DamageOfWin(const std::string& line) {
    static const std::regex damage(R"(: won in .* damage (\d+))");
    std::smatch m;
    return std::regex_search(line, m, damage) ? std::stoi(m[1].str()) : -1;
}

// The disk fills up (a file size limit stands for it) before house 4 and has room again after
// it: the run goes on, says so once, and the first change after writes house 4's win too.
TEST(StoreFaultTest, ADiskFullForAHouseLosesNothingOnceThereIsRoomAgain) {
    WonFolder data;
    const int32_t before = data.won().at("TotalDamage");
    // SIGXFSZ ignored survives exec; the bot's report comes along on stderr.
    std::vector<std::string> args{"-c", "trap '' XFSZ; ulimit -S -f 1; exec \"$0\" \"$@\" >&2",
                                  HS_APP};
    for (const auto& arg : BotPlay(data.path()))
        args.push_back(arg);
    ChildProcess game("/bin/sh", args);
    ASSERT_TRUE(ReadUntil(game, "cannot save")) << game.errors();
    std::optional<std::string> line;
    while ((line = game.ReadLine()) && line->find("level 4: won") == std::string::npos) {
    }
    ASSERT_TRUE(line) << game.errors();
    const int house4 = DamageOfWin(*line);
    EXPECT_LT(Stored(data.path())["LevelCount"], 5) << "the limit held nothing back";

    rlimit room{RLIM_INFINITY, RLIM_INFINITY};
    rlimit old{};
    ASSERT_EQ(prlimit(game.pid(), RLIMIT_FSIZE, nullptr, &old), 0);
    room.rlim_max = old.rlim_max;
    room.rlim_cur = old.rlim_max;
    ASSERT_EQ(prlimit(game.pid(), RLIMIT_FSIZE, &room, nullptr), 0);
    while ((line = game.ReadLine()) && line->find("level 5: won") == std::string::npos) {
    }
    ASSERT_TRUE(line) << game.errors();
    const int house5 = DamageOfWin(*line);
    game.Kill();

    auto now = Stored(data.path());
    EXPECT_EQ(now["LevelCount"], 6);
    EXPECT_EQ(now["LevelSave"], 6);
    EXPECT_EQ(now["TotalDamage"], before + house4 + house5);
    EXPECT_EQ(CountLines(game.errors(), "store " + data.store().string() + ": cannot save"), 1)
        << game.errors();
    EXPECT_EQ(CountLines(game.errors(), "saving works again"), 1) << game.errors();
    EXPECT_EQ(IntegrityOf(data.store().string() + ".good"), "ok");
}

TEST(StoreFaultTest, ASecondCopyOnTheSameFolderIsTurnedAwayAndNoValueGoesBack) {
    WonFolder data;
    ChildProcess first(HS_APP, BotPlay(data.path()));
    ASSERT_TRUE(ReadUntil(first, kLevelStarted)) << first.errors();
    {
        ChildProcess second(HS_APP, Play(data.path(), {"--autoplay", "--levels", "1"}));
        EXPECT_NE(second.Wait(), 0);
        EXPECT_THAT(second.errors(), testing::HasSubstr("the game is already running on the data "
                                                        "folder " +
                                                        data.path().string()));
        EXPECT_EQ(CountLines(second.errors(), kLevelStarted), 0) << "it played";
    }
    // The first plays on and wins house 4.
    for (int started = 0; started < 2 && ReadUntil(first, kLevelStarted);)
        ++started;
    first.Kill();
    const auto& won = data.won();
    auto now = Stored(data.path());
    for (const auto& [key, value] : won)
        EXPECT_GE(now[key], value) << key;
    EXPECT_GT(now["LevelCount"], won.at("LevelCount"));
    // Once the first has gone the folder is free.
    EXPECT_THAT(Start(data.path()), testing::Not(testing::HasSubstr("already running")));
}

// Files that would grow with every house stay bounded: the analytics journal moves to one
// older file at its cap and the copies of damaged stores keep only the newest few.
TEST(StoreFaultTest, FilesThatGrowWithPlayStayBounded) {
    struct Case {
        const char* what;
        void (*before)(const fs::path& data);
        void (*check)(const fs::path& data);
    };
    const Case cases[] = {
        {"an analytics journal at its cap",
         [](const fs::path& data) {
             std::ofstream journal(data / "analytics.jsonl", std::ios::app);
             const std::string line =
                 R"({"kind":"earlier","pad":")" + std::string(200, 'p') + "\"}\n";
             for (size_t size = fs::file_size(data / "analytics.jsonl");
                  size + line.size() <= engine::EventJournal::kMaxFileBytes; size += line.size())
                 journal << line;
         },
         [](const fs::path& data) {
             for (const char* name : {"analytics.jsonl", "analytics.jsonl.1"}) {
                 SCOPED_TRACE(name);
                 ASSERT_TRUE(fs::exists(data / name));
                 EXPECT_LE(fs::file_size(data / name), engine::EventJournal::kMaxFileBytes);
                 std::ifstream in(data / name);
                 for (std::string line; std::getline(in, line);)
                     EXPECT_TRUE(nlohmann::json::accept(line)) << line;
             }
             std::ifstream in(data / "analytics.jsonl");
             std::string first;
             std::getline(in, first);
             EXPECT_THAT(first, testing::Not(testing::HasSubstr("earlier")));
         }},
        {"five damaged stores set aside before",
         [](const fs::path& data) {
             for (int day = 1; day <= 5; ++day)
                 std::ofstream(data /
                               ("progress.db.corrupt-2026010" + std::to_string(day) + "-120000"))
                     << day;
             std::ofstream(data / "progress.db", std::ios::trunc) << std::string(8192, '?');
         },
         [](const fs::path& data) {
             std::vector<std::string> aside;
             for (const auto& entry : fs::directory_iterator(data))
                 if (entry.path().filename().string().starts_with("progress.db.corrupt-"))
                     aside.push_back(entry.path().filename().string());
             std::sort(aside.begin(), aside.end());
             ASSERT_EQ(aside.size(), static_cast<size_t>(engine::IntStore::kKeptCorruptCopies));
             EXPECT_EQ(aside[0], "progress.db.corrupt-20260104-120000");
             EXPECT_EQ(aside[1], "progress.db.corrupt-20260105-120000");
             EXPECT_EQ(Stored(data)["LevelCount"], 5) << "the good copy was restored and played on";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WonFolder data;
        c.before(data.path());
        ChildProcess game(HS_APP, Play(data.path(), {"--autoplay", "--levels", "1"}));
        EXPECT_EQ(game.Wait(), 0) << game.errors();
        c.check(data.path());
    }
}

/// Moments of play to kill the game at.
enum class Moment {
    Boot,        ///< right after the start: the boot scene, the store opening
    SceneLoad,   ///< as a house has just loaded
    Save,        ///< while the store writes a change (its journal exists)
    Checkpoint,  ///< while the good copy is written: a win, or a house starting
    MidLevel,    ///< somewhere in a house's play
};
constexpr Moment kMoments[] = {Moment::Boot, Moment::SceneLoad, Moment::Save, Moment::Checkpoint,
                               Moment::MidLevel};

const char* Name(Moment m) {
    switch (m) {
        case Moment::Boot:
            return "boot";
        case Moment::SceneLoad:
            return "scene load";
        case Moment::Save:
            return "save";
        case Moment::Checkpoint:
            return "checkpoint";
        case Moment::MidLevel:
            return "mid-level";
    }
    return "?";
}

/// Spins until `file` exists (true) or `polls` checks have found none.
bool SpinUntilExists(const fs::path& file, int64_t polls) {
    std::error_code ec;
    for (int64_t i = 0; i < polls; ++i)
        if (fs::exists(file, ec))
            return true;
    return false;
}

// The real executable killed with SIGKILL again and again at random moments of the bot's play,
// each run going on from where the last one was killed. After each kill the file is whole,
// progress has not gone back and the next start opens the saved house. The everyday run kills
// a few times; HS_SOAK=1 kills forty times.
TEST(StoreFaultTest, KilledAtRandomMomentsTheStoreStaysWholeAndProgressNeverGoesBack) {
    const int kills = SoakWanted() ? 40 : 5;
    const unsigned seed = 20270101;
    std::mt19937 random(seed);
    ContentFolder data;
    const fs::path store = data.path() / "progress.db";
    std::map<std::string, int32_t> last;
    std::map<Moment, int> hit;
    for (int kill = 0; kill < kills; ++kill) {
        const Moment moment = kMoments[kill % std::size(kMoments)];
        const int housesIn = std::uniform_int_distribution<int>(1, SoakWanted() ? 3 : 2)(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill) + " at " +
                     Name(moment) + " after " + std::to_string(housesIn) + " house start(s)");
        {
            ChildProcess game(HS_APP, BotPlay(data.path()));
            for (int started = 0; moment != Moment::Boot && started < housesIn; ++started)
                ASSERT_TRUE(ReadUntil(game, kLevelStarted)) << game.errors();
            constexpr int64_t kEver = int64_t{1} << 40;
            if (moment == Moment::Save)
                hit[moment] += SpinUntilExists(store.string() + "-journal", kEver);
            else if (moment == Moment::Checkpoint)
                hit[moment] += SpinUntilExists(store.string() + ".good.tmp", kEver);
            else if (moment == Moment::MidLevel)
                SpinUntilExists(store.string() + "-journal",
                                std::uniform_int_distribution<int64_t>(0, 200000)(random));
            game.Kill();
        }
        if (!fs::exists(store))
            continue;  // killed before the store was made
        ASSERT_EQ(IntegrityOf(store), "ok");
        if (const fs::path good = store.string() + ".good"; fs::exists(good)) {
            ASSERT_EQ(IntegrityOf(good), "ok") << "a torn good copy";
        }
        auto now = Stored(data.path());
        for (const char* key : {"LevelCount", "TotalDamage"})
            EXPECT_GE(now[key], last[key]) << key << " went back";
        last = now;
        const int32_t saved = now["LevelSave"];
        const std::string said = Start(data.path());
        EXPECT_THAT(said, testing::Not(testing::HasSubstr("error"))) << said;
        EXPECT_EQ(Stored(data.path())["LevelSave"], saved == 0 ? 1 : saved)
            << "the saved house did not open";
    }
    std::cout << "kills at a save: " << hit[Moment::Save]
              << ", at a checkpoint: " << hit[Moment::Checkpoint]
              << ", houses won: " << last["LevelCount"] - 1 << "\n";
}

}  // namespace
