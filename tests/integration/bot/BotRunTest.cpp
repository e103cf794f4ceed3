// The autoplay bot as a user starts it, headless: it wins, it saves, and its recorded input
// replays to the same ending.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode;
    std::string out, err;
};

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

class BotRunTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "hs-bot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    /// Runs `houseshatter <args>` with its own data folder `data`.
    Result Run(const std::string& args, const std::string& data) {
        const std::string cmd = "'" HS_APP "' " + args + " --data-dir '" + (root / data).string() +
                                "' >'" + (root / "out").string() + "' 2>'" +
                                (root / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(root / "out"),
                Slurp(root / "err")};
    }

    fs::path root;
};

// A minute of play at most: the first house falls in well under that.
constexpr const char* kFirstLevel = "--headless --autoplay --scene 1 --levels 1 --frames 3600";

TEST_F(BotRunTest, WinsTheFirstLevelAndSavesTheNext) {
    const Result r = Run(kFirstLevel, "data");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("level 1: won in ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(", tries 1\nstate hash: "), std::string::npos) << r.out;
    const Result store = Run("--dump-store", "data");
    EXPECT_NE(store.out.find("LevelSave=2\n"), std::string::npos) << store.out;
    EXPECT_NE(store.out.find("LevelCount=1\n"), std::string::npos) << store.out;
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

TEST_F(BotRunTest, BotOptionsThatCannotWorkAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"--autoplay --replay in.rec", "--autoplay and --replay exclude each other"},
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
