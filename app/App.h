#pragma once
#include <filesystem>
#include <iosfwd>

#include "app/AppOptions.h"

/// The houseshatter program after its command line is parsed: opens the data folder and the
/// store, reads the build list, then plays in a window or headless, or dumps the store.
class App {
public:
    /// Frame time of headless runs, seconds.
    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

    /// `assets` is the content folder holding build_list.json; `out` takes --dump-store lines.
    App(AppOptions options, std::filesystem::path assets, std::ostream& out);

    /// Returns the exit code: 0 when done, 1 when the game could not start. Throws UsageError
    /// for values that are wrong only in context (a build index past the list, a replay file
    /// that cannot be read).
    int Run();

private:
    int DumpStore();
    int Play();
    bool UseHeadless() const;

    AppOptions options_;
    std::filesystem::path assets_;
    std::ostream& out_;
};
