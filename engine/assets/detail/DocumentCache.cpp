/*
 * Keeps parsed JSON documents by key, so a file is read only until its first successful parse.
 */
#include "engine/assets/detail/DocumentCache.h"

#include <nlohmann/json.hpp>

namespace engine::detail {

// Defined here because the header only forward-declares Json, and unique_ptr needs the full type
// to delete it.
DocumentCache::DocumentCache() = default;
DocumentCache::~DocumentCache() = default;

const Json& DocumentCache::Get(const std::string& key, const std::filesystem::path& file) {
    auto it = documents_.find(key);
    if (it != documents_.end())
        return *it->second;
    auto document = std::make_unique<Json>(ParseJson(ReadFileText(file, key), key));
    // Entries are never removed, so the returned reference lasts as long as the cache.
    return *documents_.emplace(key, std::move(document)).first->second;
}

}  // namespace engine::detail
