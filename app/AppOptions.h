#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

/// What the command line asked for.
struct AppOptions {
    /// No window and no audio; frames of exactly 1/60 s (a replay's: as recorded).
    bool headless = false;
    /// Stop after this many frames (>= 1); run until quit when absent.
    std::optional<int64_t> frames;
    /// Build index of the first scene (>= 0; checked against the build list at start).
    int scene = 0;
    /// Where the store and the logs live; empty: the default data folder.
    std::filesystem::path dataDir;
    /// Print every stored key as key=value and exit.
    bool dumpStore = false;
    /// Record the pointer stream to this file.
    std::filesystem::path record;
    /// Feed the pointer from this recording.
    std::filesystem::path replay;
    /// Let the bot play (drives the pointer); excludes `replay`.
    bool autoplay = false;
    /// With `autoplay`: the bot plays as a newcomer, knowing only what the screen shows.
    bool newcomer = false;
    /// Play this journey of the JourneyBook from its own house; excludes `scene`, `autoplay`
    /// and `replay`.
    std::string journey;
    /// End the run once this many levels have been left (>= 1); run on when absent.
    std::optional<int> levels;
    /// Write the last drawn frame to this PNG when the run ends (needs the window).
    std::filesystem::path screenshot;
    /// Measure every level as the bot plays it and print the table (with `levels` and
    /// `frames` only).
    bool bench = false;
    /// Show the game's info lines on the console too, not only warnings, errors and reports.
    bool verbose = false;
    bool help = false;
};
