/*
 * Forwards static integer reads and writes to one process-wide store held in a function-local
 * static. Calls go through Current(), which fills an empty slot with an in-memory store, so values
 * can be used before any file is opened.
 */
#include "engine/storage/PlayerStore.h"

#include <utility>

namespace engine {
namespace {
std::unique_ptr<IntStore>& Installed() {
    static std::unique_ptr<IntStore> store;
    return store;
}
}  // namespace

IntStore& PlayerStore::Current() {
    auto& store = Installed();
    if (!store)
        store = IntStore::InMemory();
    return *store;
}

// The caller owns the returned store; dropping it destroys that store, and references taken
// earlier from Current() then dangle.
std::unique_ptr<IntStore> PlayerStore::Install(std::unique_ptr<IntStore> store) {
    return std::exchange(Installed(), std::move(store));
}

IntStore& PlayerStore::OpenIn(const std::filesystem::path& folder, IntStore::Access access) {
    Install(IntStore::Open(folder / kFileName, access));
    return Current();
}

int32_t PlayerStore::GetInt(std::string_view key, int32_t defaultValue) {
    return Current().GetInt(key, defaultValue);
}

bool PlayerStore::SetInt(std::string_view key, int32_t value) {
    return Current().SetInt(key, value);
}

bool PlayerStore::HasKey(std::string_view key) {
    return Current().HasKey(key);
}

bool PlayerStore::DeleteKey(std::string_view key) {
    return Current().DeleteKey(key);
}

std::vector<std::string> PlayerStore::Keys() {
    return Current().Keys();
}

bool PlayerStore::Checkpoint() {
    return Current().Checkpoint();
}

}  // namespace engine
