#pragma once
#include <filesystem>

namespace engine {

/// The folder where the player's store and the app's logs live.
class DataFolder {
public:
    /// Environment variable that overrides the default folder.
    static constexpr const char* kEnvironmentVariable = "HOUSESHATTER_DATA_DIR";

    /// The folder to use, made absolute: `chosen` when not empty (the command line), else
    /// $HOUSESHATTER_DATA_DIR, else $XDG_DATA_HOME/houseshatter (when absolute), else
    /// ~/.local/share/houseshatter. Throws std::runtime_error when no home folder is known or
    /// the folder cannot be one (see `CheckUsable`); the message names where the folder came from.
    static std::filesystem::path Resolve(const std::filesystem::path& chosen = {});

    /// Throws std::runtime_error naming `folder` when it cannot hold the data: it, or the
    /// nearest part of its path that exists, is something other than a folder (a file, say).
    /// A folder that does not exist yet is fine: the store makes it.
    static void CheckUsable(const std::filesystem::path& folder);

    /// The folder of this run, as set by `Use`; empty until then.
    static const std::filesystem::path& path();
    static void Use(const std::filesystem::path& folder);
};

}  // namespace engine
