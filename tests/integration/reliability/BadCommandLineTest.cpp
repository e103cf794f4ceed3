// Command-line values that only turn out wrong on disk, and a broken build list: the program
// says which option or file is wrong and exits with 2 (a wrong value) or 1 (broken content).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ContentFolder.h"
#include "app/App.h"
#include "engine/core/Log.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace {

struct Case {
    std::vector<std::string> args;
    std::string message;
};

/// Runs the program headless for two frames in `data` with `args`; expects exit code 2 and
/// `message` first on stderr.
void ExpectUsageError(const ContentFolder& data, const Case& c) {
    std::vector<std::string> args{"--headless", "--frames", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ChildProcess app(HS_APP, args, (data.path() / "out").string());
    EXPECT_EQ(app.Wait(), 2) << app.errors();
    EXPECT_THAT(app.errors(), StartsWith("houseshatter: " + c.message));
}

TEST(BadCommandLineTest, ReplayAndRecordPathsThatAreFoldersExitWithTwo) {
    ContentFolder data;
    const std::string folder = data.path().string();
    for (const Case& c : {Case{{"--data-dir", folder, "--replay", folder}, "--replay: "},
                          Case{{"--data-dir", folder, "--record", folder}, "--record: "}}) {
        SCOPED_TRACE(c.message);
        ExpectUsageError(data, c);
    }
}

// A data folder that is a file (or lies below one) would leave the progress unsaved.
TEST(BadCommandLineTest, ADataFolderThatIsAFileExitsWithTwo) {
    ContentFolder data;
    const std::string file = data.Write("progress.txt", "LevelSave=3\n").string();
    const std::string refused = "--data-dir: '" + file + "' is not a folder";
    const std::string below = "--data-dir: '" + file + "/saves': '" + file + "' is not a folder";
    const Case cases[] = {{{"--data-dir", file}, refused},
                          {{"--dump-store", "--data-dir", file}, refused},
                          {{"--data-dir", file + "/saves"}, below}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        ExpectUsageError(data, c);
    }
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "LevelSave=3\n");
}

TEST(BadCommandLineTest, ABuildListWithANumberPastTheDoubleRangeIsNamed) {
    ContentFolder content;
    content.Write("assets/build_list.json", R"({"scenes": ["scenes/Boot.json"], "v": 1e400})");
    engine::LogCapture log;
    AppOptions options;
    options.headless = true;
    options.frames = 2;
    options.dataDir = content.path() / "data";
    std::ostringstream out;
    EXPECT_EQ(App(options, content.path() / "assets", out).Run(), 1);
    EXPECT_TRUE(log.HasFragment(engine::LogLevel::Error, "build_list.json"));
}

}  // namespace
