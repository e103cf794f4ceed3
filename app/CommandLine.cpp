/*
 * Turns the program's arguments into an AppOptions and throws UsageError, with the option's name
 * where there is one, at the first thing wrong. A static table pairs each option's spelling with a
 * function that checks its value and stores it. Parse walks the arguments, finds each one's row
 * and runs that function, then tests the filled options against each other once the order they
 * came in no longer matters. Usage is written by hand beside the table, so a change to an option's
 * name, range or exclusions has to be made in both.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "app/JourneyBook.h"
#include "engine/storage/DataFolder.h"

namespace {

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Bounds are inclusive. std::from_chars accepts no leading space or plus sign, and the whole text
// has to be consumed: "12x" stops at the x and is refused, as are empty text and a number too
// large for 64 bits.
int64_t WholeNumber(std::string_view option, std::string_view text, int64_t min, int64_t max) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw UsageError(std::string(option) + ": " + Quote(text) + " is not a whole number from " +
                         std::to_string(min) + " to " + std::to_string(max));
    return value;
}

// An empty value can arrive as "--record=" or as an empty next argument. It is refused because
// Parse later reads an empty path as "option not given", so it would otherwise slip through the
// exclusion checks.
std::filesystem::path PathValue(std::string_view option, std::string_view text) {
    if (text.empty())
        throw UsageError(std::string(option) + ": the path is empty");
    return std::filesystem::path(text);
}

// One row of the option table. `apply` gets the name for its error messages; for an option without
// a value the last argument is empty.
struct Option {
    std::string_view name;
    bool takesValue;
    std::function<void(AppOptions&, std::string_view name, std::string_view value)> apply;
};

// Built on the first call and never changed after, so Parse may hold pointers to rows and views of
// their names.
const std::vector<Option>& Options() {
    constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();
    static const std::vector<Option> options = {
        {"--headless", false, [](AppOptions& o, auto, auto) { o.headless = true; }},
        {"--frames", true,
         [](AppOptions& o, auto n, auto v) { o.frames = WholeNumber(n, v, 1, kMaxInt); }},
        {"--scene", true,
         [](AppOptions& o, auto n, auto v) {
             // The cast loses nothing: the upper bound passed to WholeNumber is the largest 32-bit
             // integer.
             o.scene = static_cast<int>(WholeNumber(n, v, 0, kMaxInt));
         }},
        {"--data-dir", true,
         [](AppOptions& o, auto n, auto v) {
             o.dataDir = PathValue(n, v);
             // A folder that cannot be used is reported while parsing, as a usage error carrying
             // the option's name, instead of escaping as a plain runtime_error.
             try {
                 engine::DataFolder::CheckUsable(o.dataDir);
             } catch (const std::runtime_error& e) {
                 throw UsageError(std::string(n) + ": " + e.what());
             }
         }},
        {"--dump-store", false, [](AppOptions& o, auto, auto) { o.dumpStore = true; }},
        {"--record", true, [](AppOptions& o, auto n, auto v) { o.record = PathValue(n, v); }},
        {"--replay", true, [](AppOptions& o, auto n, auto v) { o.replay = PathValue(n, v); }},
        {"--autoplay", false, [](AppOptions& o, auto, auto) { o.autoplay = true; }},
        {"--newcomer", false, [](AppOptions& o, auto, auto) { o.newcomer = true; }},
        {"--journey", true,
         [](AppOptions& o, auto n, auto v) {
             // The name is checked here so that a misspelt journey is answered with the list of
             // those there are.
             if (JourneyBook::Find(std::string(v)) == nullptr)
                 throw UsageError(std::string(n) + ": no journey " + Quote(v) + " (there are " +
                                  JourneyBook::Names() + ")");
             o.journey = v;
         }},
        {"--levels", true,
         [](AppOptions& o, auto n, auto v) {
             o.levels = static_cast<int>(WholeNumber(n, v, 1, kMaxInt));
         }},
        {"--screenshot", true,
         [](AppOptions& o, auto n, auto v) { o.screenshot = PathValue(n, v); }},
        {"--bench", false, [](AppOptions& o, auto, auto) { o.bench = true; }},
        {"--verbose", false, [](AppOptions& o, auto, auto) { o.verbose = true; }},
        {"--help", false, [](AppOptions& o, auto, auto) { o.help = true; }},
    };
    return options;
}

}  // namespace

// `args` holds the arguments without the program name, which would be refused as an unexpected
// argument.
AppOptions CommandLine::Parse(const std::vector<std::string_view>& args) {
    AppOptions options;
    std::set<std::string_view> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Rewritten before the lookup, so "-h --help" counts as the same option given twice.
        if (arg == "-h")
            arg = "--help";
        // The empty test has to come first, as it guards arg[0].
        if (arg.empty() || arg[0] != '-')
            throw UsageError("unexpected argument " + Quote(arg));
        // Splits at the first equals sign, so "--record=a=b" gives the value "a=b". Without one,
        // find returns npos and substr keeps the whole argument as the name.
        const size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const Option* option = nullptr;
        for (const auto& o : Options())
            if (o.name == name)
                option = &o;
        if (option == nullptr)
            throw UsageError("unknown option " + Quote(name));
        if (!seen.insert(option->name).second)
            throw UsageError(std::string(name) + " is given more than once");

        std::string_view value;
        if (!option->takesValue) {
            // Tests for the sign and not for a value, so "--headless=" is refused too.
            if (eq != std::string_view::npos)
                throw UsageError(std::string(name) + " takes no value, got " +
                                 Quote(arg.substr(eq + 1)));
        } else if (eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size() && args[i + 1].substr(0, 2) != "--") {
            // Steps past the value so the loop does not read it as an option. Only a leading
            // double dash stops an argument from being taken: "--scene -1" reaches the range check
            // and gets its message, while a path starting with "--" has to be written with the
            // equals sign.
            value = args[++i];
        } else {
            throw UsageError(std::string(name) + " needs a value");
        }
        option->apply(options, name, value);
    }
    if (options.autoplay && !options.replay.empty())
        throw UsageError(
            "--autoplay and --replay exclude each other: a replay plays its own input");
    if (options.newcomer && !options.autoplay)
        throw UsageError("--newcomer is a way the bot plays: give it with --autoplay");
    // Options count as given when they differ from their defaults, so "--scene 0" passes. The
    // first pair spells out its type because the element type of the list is deduced from it. The
    // first match in list order is the one reported.
    if (!options.journey.empty())
        for (const auto& [given, name] : {std::pair{options.scene != 0, "--scene"},
                                          {options.autoplay, "--autoplay"},
                                          {!options.replay.empty(), "--replay"}})
            if (given)
                throw UsageError(std::string("--journey plays from its own house with its own "
                                             "input, not with ") +
                                 name);
    if (!options.screenshot.empty() && options.headless)
        throw UsageError(
            "--screenshot needs the window: drop --headless (SDL_VIDEODRIVER=offscreen "
            "draws without a display)");
    // --newcomer needs no entry below: without --autoplay it was refused above, and with it
    // --autoplay is refused here.
    if (options.bench) {
        // The bench plays each level itself, headless and in a window of its own, into a
        // scratch store; only its length (and what the console shows) can be chosen.
        for (const auto& [given, name] : {std::pair{options.headless, "--headless"},
                                          {options.scene != 0, "--scene"},
                                          {!options.dataDir.empty(), "--data-dir"},
                                          {options.dumpStore, "--dump-store"},
                                          {!options.record.empty(), "--record"},
                                          {!options.replay.empty(), "--replay"},
                                          {options.autoplay, "--autoplay"},
                                          {!options.journey.empty(), "--journey"},
                                          {!options.screenshot.empty(), "--screenshot"}})
            if (given)
                throw UsageError(std::string("--bench takes only --levels and --frames, not ") +
                                 name);
    }
    return options;
}

// Joined anew on each call, because the journey names come from JourneyBook and not from a
// literal.
std::string CommandLine::Usage() {
    return "Usage: houseshatter [options]\n"
           "\n"
           "Smash the neighbour's furniture. Opens a window; with no display the bot plays the\n"
           "ten houses once headless, a line per house and a summary.\n"
           "\n"
           "Options:\n"
           "  --headless         run without window and audio, 1/60 s per frame (a replay\n"
           "                     steps its recorded frame times)\n"
           "  --frames N         stop after N frames (1 to 2147483647)\n"
           "  --scene N          start at build index N (default 0, the boot scene)\n"
           "  --data-dir DIR     keep progress and logs in DIR (default: $HOUSESHATTER_DATA_DIR,\n"
           "                     else $XDG_DATA_HOME/houseshatter, else\n"
           "                     ~/.local/share/houseshatter)\n"
           "  --dump-store       print the saved progress as key=value lines and exit\n"
           "  --record FILE      record the pointer and the frame times to FILE\n"
           "  --replay FILE      play a recording back (headless or in a window), checking\n"
           "                     that the game keeps to the recorded run\n"
           "  --autoplay         let the bot play; prints a line per level, a summary and the\n"
           "                     state hash\n"
           "  --newcomer         with --autoplay: the bot plays as a newcomer who knows only\n"
           "                     what the screen shows (the neighbour's drawn sight zone, where\n"
           "                     he stands, what it saw him do earlier in the house)\n"
           "  --journey NAME     play a player's journey from its own house and stop at its\n"
           "                     end (exit code 1 when a step is not reached)\n"
           "                     journeys: " +
           JourneyBook::Names() +
           "\n"
           "  --levels N         stop once N levels have been left (1 to 2147483647)\n"
           "  --screenshot FILE  save the last frame as a PNG at the end (not with --headless)\n"
           "  --bench            measure each level as the bot plays it and print a table\n"
           "                     (--levels N: the first N levels; --frames N: at most N\n"
           "                     frames a run)\n"
           "  --verbose          also show the game's info lines on the console\n"
           "  -h, --help         show this help and exit\n"
           "\n"
           "Exit codes: 0 done; 1 the game could not start; 2 a wrong option or value; 3 a\n"
           "replay went off course or a run left fewer levels than --levels asked for.\n";
}
