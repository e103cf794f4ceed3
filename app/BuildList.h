#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// The scenes of the game by build index (0 the boot scene, then the levels), read from
/// `assets/build_list.json`:
///
///     { "scenes": ["scenes/boot.json", "scenes/level01.json", ...] }
///
/// Paths are relative to the folder of the list.
class BuildList {
public:
    /// Absolute scene paths in build order. Throws std::runtime_error naming the file and
    /// what is wrong when it is missing or malformed.
    static std::vector<std::string> Load(const std::filesystem::path& file);
    /// Makes the content folder `assets` the game's: its asset root and the scenes of its
    /// build_list.json. Returns how many scenes there are, or nothing after logging why the
    /// list cannot be read.
    static std::optional<int> Install(const std::filesystem::path& assets);
};
