// The autoplay bot as a user starts it, headless: it wins, it saves, and its recorded input
// replays to the same ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/input/PointerRecording.h"
#include "tests/integration/kit/ProgramTest.h"

namespace fs = std::filesystem;

namespace {

using Result = kit::ProgramResult;
using kit::Slurp;

class BotRunTest : public kit::ProgramTest {
protected:
    /// Runs `houseshatter <args>` with its own data folder `data`.
    Result Run(const std::string& args, const std::string& data) {
        return RunProgram(args + " --data-dir '" + (root / data).string() + "'");
    }
};

// A minute of play at most: the first house falls in well under that.
constexpr const char* kFirstLevel = "--headless --autoplay --scene 1 --levels 1 --frames 3600";

TEST_F(BotRunTest, WinsTheFirstLevelAndSavesTheNext) {
    const Result r = Run(kFirstLevel, "data");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("level 1: won in ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(", tries 1\n1 level: 1 won, 0 lost, "), std::string::npos) << r.out;
    const Result store = Run("--dump-store", "data");
    EXPECT_NE(store.out.find("LevelSave=2\n"), std::string::npos) << store.out;
    // The house after the first is the second played.
    EXPECT_NE(store.out.find("LevelCount=2\n"), std::string::npos) << store.out;
}

TEST_F(BotRunTest, AReplayOfARecordedRunEndsTheSameWay) {
    const fs::path recording = root / "bot.rec";
    const Result played =
        Run(std::string(kFirstLevel) + " --record '" + recording.string() + "'", "played");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const Result replayed =
        Run("--headless --scene 1 --levels 1 --frames 3600 --replay '" + recording.string() + "'",
            "replayed");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_NE(played.out.find("state hash: "), std::string::npos);
    EXPECT_EQ(replayed.out, played.out);
    EXPECT_EQ(Run("--dump-store", "replayed").out, Run("--dump-store", "played").out);
}

// Another play of the same house, the drag a little off at one frame, still wins it but ends
// in another state: the hash says so, and the replay is reported off course.
TEST_F(BotRunTest, AChangedReplayGoesOffCourseAndItsHashDiffers) {
    const fs::path recording = root / "bot.rec";
    const Result played =
        Run(std::string(kFirstLevel) + " --record '" + recording.string() + "'", "played");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    engine::PointerRecording rec = engine::PointerRecording::Load(recording);
    auto drag = std::find_if(rec.keyframes.begin() + 1, rec.keyframes.end(),
                             [](const auto& k) { return k.sample.pressed; });
    ASSERT_NE(drag, rec.keyframes.end());
    ++drag;
    drag->sample.position.x += 6.0f;
    rec.Save(recording);
    const Result replayed =
        Run("--headless --scene 1 --levels 1 --frames 3600 --replay '" + recording.string() + "'",
            "replayed");
    EXPECT_EQ(replayed.exitCode, 3) << replayed.err;
    EXPECT_NE(replayed.err.find("error: --replay: the game went off course by frame "),
              std::string::npos)
        << replayed.err;
    const auto hash = [](const std::string& out) {
        const size_t at = out.find("state hash: ");
        return at == std::string::npos ? std::string() : out.substr(at);
    };
    EXPECT_EQ(replayed.out.rfind("level 1: won in ", 0), 0u) << replayed.out;
    EXPECT_NE(hash(replayed.out), "");
    EXPECT_NE(hash(replayed.out), hash(played.out));
}

// A second start on the same data folder opens the second house, with none of the first
// run's state but the store: the bot wins it there as well.
TEST_F(BotRunTest, ASecondStartWinsTheHouseItResumesAt) {
    const Result first = Run("--headless --autoplay --levels 1 --frames 3600", "data");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.out.rfind("level 1: won in ", 0), 0u) << first.out;
    // Four minutes of game time, the longest one try may take.
    const Result second = Run("--headless --autoplay --levels 1 --frames 14400", "data");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out.rfind("level 2: won in ", 0), 0u) << second.out;
}

// The whole loop from a fresh install: ten houses won in order within half an hour of game
// time, the eleventh is the first house again in loop 2, the store and the analytics journal
// tell the same story as the bot's lines, and the next start carries on from there.
TEST_F(BotRunTest, WinsTheTenHousesInOrderThenTheLoopComesRoundAndTheNextStartResumes) {
    // 30 minutes of game time at 1/60 s a frame.
    const Result r = Run("--headless --autoplay --levels 11 --frames 108000", "data");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::regex line(R"(level (\d+): (won|lost) in ([0-9.]+) s, damage (\d+), tries (\d+))");
    std::vector<int> levels;
    double seconds = 0.0;
    long damage = 0;
    size_t attempts = 0;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), line);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[2], "won") << it->str();
        levels.push_back(std::stoi((*it)[1]));
        seconds += std::stod((*it)[3]);
        damage += std::stol((*it)[4]);
        attempts += std::stoul((*it)[5]);
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1})) << r.out;
    EXPECT_LE(seconds, 1800.0) << r.out;

    const std::string store = Run("--dump-store", "data").out;
    for (const std::string& value :
         {std::string("LevelSave=2\n"), std::string("LevelLoop=2\n"),
          std::string("LevelCount=12\n"), "TotalDamage=" + std::to_string(damage) + "\n"})
        EXPECT_NE(store.find(value), std::string::npos) << value << " in\n" << store;

    // One finish event a level won, numbered across loops; the last house closes loop 1.
    const std::regex finish(
        R"re("name":"level_finish","params":\[\{"key":"level_number","type":"int","value":(\d+)\},\{"key":"level_name","type":"string","value":"(\w+)"\},\{"key":"level_count","type":"int","value":\d+\},\{"key":"level_loop","type":"int","value":(\d+)\},\{"key":"result","type":"string","value":"win"\})re");
    const std::string journal = Slurp(root / "data" / "analytics.jsonl");
    std::vector<std::string> finished;
    for (auto it = std::sregex_iterator(journal.begin(), journal.end(), finish);
         it != std::sregex_iterator(); ++it)
        finished.push_back((*it)[2].str() + " #" + (*it)[1].str() + " loop " + (*it)[3].str());
    ASSERT_EQ(finished.size(), 11u) << journal;
    EXPECT_EQ(finished.front(), "Level1 #2 loop 0");
    EXPECT_EQ(finished[9], "Level10 #11 loop 2");
    EXPECT_EQ(finished.back(), "Level1 #12 loop 0");

    // Both lines report each attempt's start once, with the try count risen since the last.
    const std::regex start(
        R"re("name":"level_start","params":\[\{"key":"level_number","type":"int","value":\d+\},\{"key":"level_name","type":"string","value":"Level (\d+)"\},\{"key":"level_count","type":"int","value":(\d+)\})re");
    const std::regex started(
        R"re("name":"Level Started","params":\[\{"key":"Start","type":"string","value":"(\d+)"\})re");
    std::vector<int> startedHouses;
    std::vector<int> tries;
    for (auto it = std::sregex_iterator(journal.begin(), journal.end(), start);
         it != std::sregex_iterator(); ++it) {
        if (startedHouses.empty() || startedHouses.back() != std::stoi((*it)[1]))
            startedHouses.push_back(std::stoi((*it)[1]));
        tries.push_back(std::stoi((*it)[2]));
    }
    EXPECT_EQ(startedHouses, levels) << journal;
    EXPECT_EQ(tries.size(), attempts) << journal;
    EXPECT_EQ(
        static_cast<size_t>(std::distance(
            std::sregex_iterator(journal.begin(), journal.end(), started), std::sregex_iterator())),
        attempts);
    for (size_t i = 1; i < tries.size(); ++i)
        EXPECT_GT(tries[i], tries[i - 1]) << "start " << i;

    // The next start opens the saved house: its start event is the last of the journal.
    const Result resumed = Run("--headless --autoplay --frames 600", "data");
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    const std::string more = Slurp(root / "data" / "analytics.jsonl").substr(journal.size());
    EXPECT_NE(
        more.find(
            R"("name":"level_start","params":[{"key":"level_number","type":"int","value":12},{"key":"level_name","type":"string","value":"Level 2"})"),
        std::string::npos)
        << more;
}

// A newcomer, who knows of the neighbour only what the screen shows and what it saw him do,
// wins each of the first three houses within two tries.
TEST_F(BotRunTest, ANewcomerWinsTheFirstThreeHousesWithinTwoTriesEach) {
    // Ten minutes of game time at most.
    const Result r =
        Run("--headless --autoplay --newcomer --scene 1 --levels 3 --frames 36000", "data");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::regex line(R"(level (\d+): (won|lost) in [0-9.]+ s, damage \d+, tries (\d+))");
    std::vector<int> houses;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), line);
         it != std::sregex_iterator(); ++it) {
        houses.push_back(std::stoi((*it)[1]));
        EXPECT_EQ((*it)[2], "won") << it->str();
        EXPECT_LE(std::stoi((*it)[3]), 2) << it->str();
    }
    EXPECT_EQ(houses, (std::vector<int>{1, 2, 3})) << r.out;
}

TEST_F(BotRunTest, BotOptionsThatCannotWorkAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"--autoplay --replay in.rec", "--autoplay and --replay exclude each other"},
        {"--newcomer", "--newcomer is a way the bot plays: give it with --autoplay"},
        {"--levels 0", "--levels: '0' is not a whole number from 1"},
        {"--levels", "--levels needs a value"},
        {"--headless --screenshot shot.png", "--screenshot needs the window"},
    };
    for (const auto& [args, message] : cases) {
        const Result r = Run(args, "data");
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
    }
}

}  // namespace
