/*
 * Checks how CommandLine turns arguments into AppOptions and how it refuses them. Accepted lines
 * are read back field by field, while refused ones must throw a UsageError whose text names the
 * option and the value at fault. The checks work on argument lists alone, with no app started. The
 * last test looks for option names in the usage text.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lets a test pass a braced list, which becomes the vector that CommandLine::Parse reads.
AppOptions Parse(std::vector<std::string_view> args) {
    return CommandLine::Parse(args);
}

TEST(CommandLineTest, AcceptsEveryOption) {
    EXPECT_FALSE(Parse({}).headless);
    EXPECT_EQ(Parse({}).scene, 0);
    // An absent frame count stays empty instead of becoming 0, so a run without a limit can be
    // told from a number.
    EXPECT_FALSE(Parse({}).frames.has_value());

    // Mixes both ways of giving a value, as the next argument and after an equals sign.
    const AppOptions o =
        Parse({"--headless", "--frames", "120", "--scene=3", "--data-dir", "d", "--dump-store",
               "--record", "out.rec", "--replay=in.rec", "--verbose"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.scene, 3);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_TRUE(o.dumpStore);
    EXPECT_EQ(o.record, "out.rec");
    EXPECT_EQ(o.replay, "in.rec");
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(Parse({}).verbose);
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_TRUE(Parse({"--help"}).help);
    // The largest 32-bit signed int is still accepted. One more, 2147483648, is among the refused
    // values below.
    EXPECT_EQ(Parse({"--frames", "2147483647"}).frames, 2147483647);
    EXPECT_EQ(Parse({"--scene", "0"}).scene, 0);
    EXPECT_EQ(Parse({"--journey", "hide", "--headless"}).journey, "hide");
}

TEST(CommandLineTest, WrongOptionsAndValuesNameThemselves) {
    // The message is the start of the expected text, so a row may stop early where the rest adds
    // nothing.
    struct Case {
        std::vector<std::string_view> args;
        std::string message;
    };
    // An argument that begins with two dashes is not taken as a value, so "--frames --headless"
    // lacks one. With a single dash, "-5" is taken as the value and then fails the range. Frames
    // start at 1 and scenes at 0, and the whole text must be a number, so "12x" and "1.5" are
    // refused.
    const Case cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"-x"}, "unknown option '-x'"},
        {{"level3"}, "unexpected argument 'level3'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames: 'ten' is not a whole number from 1 to 2147483647"},
        {{"--frames", "0"}, "--frames: '0' is not a whole number from 1 to 2147483647"},
        {{"--frames", "-5"}, "--frames: '-5' is not a whole number from 1 to 2147483647"},
        {{"--frames=12x"}, "--frames: '12x' is not a whole number from 1 to 2147483647"},
        {{"--frames", "2147483648"}, "--frames: '2147483648' is not a whole number"},
        {{"--frames", ""}, "--frames: '' is not a whole number"},
        {{"--scene", "-1"}, "--scene: '-1' is not a whole number from 0 to 2147483647"},
        {{"--scene", "1.5"}, "--scene: '1.5' is not a whole number"},
        {{"--data-dir="}, "--data-dir: the path is empty"},
        {{"--replay"}, "--replay needs a value"},
        {{"--headless=yes"}, "--headless takes no value, got 'yes'"},
        {{"--scene", "1", "--scene", "2"}, "--scene is given more than once"},
        {{"--headless", "--headless"}, "--headless is given more than once"},
        {{"--bench", "--autoplay"}, "--bench takes only --levels and --frames, not --autoplay"},
        {{"--bench", "--data-dir", "d"},
         "--bench takes only --levels and --frames, not --data-dir"},
        {{"--bench", "--scene", "2"}, "--bench takes only --levels and --frames, not --scene"},
        {{"--journey", "fly"}, "--journey: no journey 'fly' (there are lose-level-line, "},
        {{"--journey", "skip", "--autoplay"},
         "--journey plays from its own house with its own input, not with --autoplay"},
        {{"--journey", "skip", "--scene", "3"},
         "--journey plays from its own house with its own input, not with --scene"},
        {{"--bench", "--journey", "skip"},
         "--bench takes only --levels and --frames, not --journey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            CommandLine::Parse(c.args);
            // Reached only when Parse returned normally, which would otherwise pass without a
            // word.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // gives 0 on a match.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(CommandLineTest, HelpListsEveryOption) {
    const std::string usage = CommandLine::Usage();
    for (const char* name : {"--headless", "--frames", "--scene", "--data-dir", "--dump-store",
                             "--record", "--replay", "--journey", "--bench", "--verbose", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace
