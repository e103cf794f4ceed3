#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/IntStore.h"

namespace engine {

/// The player's persistent integers as the game sees them: one process-wide store. Absent keys
/// read as the default (0). Every set goes to the store's file before it returns.
class PlayerStore {
public:
    /// Name of the store file inside the data folder.
    static constexpr const char* kFileName = "progress.db";

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    /// Returns false when the value could not be saved (it is kept for this run and the error
    /// has been logged).
    static bool SetInt(std::string_view key, int32_t value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    /// Every key, sorted.
    static std::vector<std::string> Keys();
    /// Keeps the values as the last good copy of the progress (see `IntStore::Checkpoint`);
    /// called after each change of progress that a damaged file must not cost the player.
    static bool Checkpoint();

    /// Opens `<folder>/progress.db` (created when missing) and installs it.
    static IntStore& OpenIn(const std::filesystem::path& folder,
                            IntStore::Access access = IntStore::Access::ReadWrite);
    /// Makes `store` the one the game uses and returns the previous one (nullptr when none).
    static std::unique_ptr<IntStore> Install(std::unique_ptr<IntStore> store);
    /// The installed store; an in-memory store is installed on first use when none is.
    static IntStore& Current();
};

}  // namespace engine
