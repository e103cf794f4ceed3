// The houseshatter executable as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/IntStore.h"
#include "tests/integration/kit/ProgramTest.h"

namespace {

using Result = kit::ProgramResult;
using kit::Slurp;

// Runs the built program as a separate process and checks what a shell would see: the exit code,
// standard output and standard error. The base class supplies the temporary folder and the
// launching.
class ExecutableTest : public kit::ProgramTest {
protected:
    /// Runs `env <envArgs> houseshatter <args>`.
    Result Run(const std::string& args, const std::string& envArgs = "") {
        return RunProgram(args, envArgs);
    }
};

TEST_F(ExecutableTest, HelpGoesToStdoutWithExitZero) {
    const Result r = Run("--help");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Usage: houseshatter"), std::string::npos);
    // Help that was asked for is a result, not an error, so standard error stays empty.
    EXPECT_EQ(r.err, "");
}

TEST_F(ExecutableTest, WrongCommandLineExitsWithTwoNamingOptionAndValue) {
    // The expected texts are prefixes that begin with the program's name. In the last row the
    // option ends the line, so there is nothing left to be its value.
    const std::pair<const char*, const char*> cases[] = {
        {"--frames soon", "houseshatter: --frames: 'soon' is not a whole number"},
        {"--speed 2", "houseshatter: unknown option '--speed'"},
        {"--headless --scene", "houseshatter: --scene needs a value"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
        // The message must also point to the help, while standard output stays empty so that a
        // script reading it gets no error text.
        EXPECT_NE(r.err.find("--help"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ExecutableTest, DumpStoreReadsTheDataFolderFromTheEnvironmentOrTheCommandLine) {
    // The two stores hold different keys, so the output alone tells which folder was read.
    engine::IntStore::Open(root / "env" / "progress.db")->SetInt("LevelSave", 4);
    engine::IntStore::Open(root / "cli" / "progress.db")->SetInt("levelTry", 9);
    // The single quotes keep a path with spaces together as one argument.
    const std::string envDir = "HOUSESHATTER_DATA_DIR='" + (root / "env").string() + "'";
    EXPECT_EQ(Run("--dump-store", envDir).out, "LevelSave=4\n");
    // The environment variable is still set here, so this shows that the option on the command
    // line wins over it.
    const Result r = Run("--dump-store --data-dir '" + (root / "cli").string() + "'", envDir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "levelTry=9\n");
}

TEST_F(ExecutableTest, WithoutADisplayTheWindowedCommandSaysItRunsHeadless) {
    // The -u arguments make env remove these variables, so neither a display of the machine nor a
    // forced SDL driver reaches the program.
    const Result r = Run("--frames 2 --data-dir '" + root.string() + "'",
                         "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The notice appears without --verbose, because the user asked for a window and does not get
    // one.
    EXPECT_NE(r.err.find("info: no display: running headless"), std::string::npos) << r.err;
}

TEST_F(ExecutableTest, TheBenchPrintsARowForEachLevelItMeasured) {
    // SDL's dummy video driver has no GL: the drawn columns stay empty (and Mesa's own leaks
    // stay out of the sanitizer build's exit code).
    const Result r = Run("--bench --levels 2 --frames 30", "SDL_VIDEODRIVER=dummy");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("headless: game s is played time", 0), 0u) << r.out;
    // The leading line breaks tie a text to the start of a line. With 30 frames a level cannot
    // finish, so its outcome reads "cut".
    for (const char* row : {"\ndrawn: the first 300 frames of each level",
                            "\nlevel  outcome  tries  game s   ad s  x real  bot %", "\n    1  cut",
                            "\n    2  cut", "\nfirst frame: - (no window)", "\nshipped assets: "})
        EXPECT_NE(r.out.find(row), std::string::npos) << row << " in\n" << r.out;
    // Two levels were asked for, so a row for a third must not appear.
    EXPECT_EQ(r.out.find("\n    3 "), std::string::npos) << r.out;
    // Half a second of play, none of it under an ad.
    EXPECT_NE(r.out.find("\n    1  cut          1     0.5    0.0  "), std::string::npos) << r.out;
}

TEST_F(ExecutableTest, TheGamesInfoLinesShowOnlyWhenVerbose) {
    // The text ends inside an open quote, which each of the two calls closes after adding its own
    // folder.
    const std::string args =
        "--headless --autoplay --scene 1 --levels 1 --frames 3600 --data-dir '";
    const Result quiet = Run(args + (root / "quiet").string() + "'");
    // Exit code 0 also says that the level was finished, since a bot run that leaves fewer levels
    // than asked fails its check.
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out.rfind("level 1: won in ", 0), 0u) << quiet.out;
    EXPECT_EQ(quiet.err.find("info: "), std::string::npos) << quiet.err;
    // A separate folder gives this run the same empty progress as the quiet one.
    const Result verbose = Run(args + (root / "verbose").string() + "' --verbose");
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The results must match to the letter, so the extra lines go to standard error alone and the
    // bot plays the level the same way twice.
    EXPECT_EQ(verbose.out, quiet.out);
    EXPECT_NE(verbose.err.find("info: Interstitial loaded\n"), std::string::npos) << verbose.err;
}

}  // namespace
