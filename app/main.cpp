/*
 * Turns the command line into one of three runs, each of which gives the process its exit code:
 * content validation, the usage text, or the app itself.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/ContentValidator.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    // A mode of its own: checks every scene of the build list and plays nothing.
    if (argc == 2 && std::string_view(argv[1]) == "--validate")
        return ContentValidator::Run(HS_ASSETS_DIR, std::cout);
    // The app runs inside the same try, so a UsageError it throws ends like one from parsing.
    try {
        const AppOptions options =
            CommandLine::Parse(std::vector<std::string_view>(argv + 1, argv + argc));
        engine::Log::SetVerbose(options.verbose);
        if (options.help) {
            std::cout << CommandLine::Usage();
            return 0;
        }
        return App(options, HS_ASSETS_DIR, std::cout).Run();
    } catch (const UsageError& e) {
        std::cerr << "houseshatter: " << e.what()
                  << "\nRun 'houseshatter --help' for the options.\n";
        return CommandLine::kUsageExitCode;
    }
}
