#pragma once
// Parsed JSON files of one asset database (inside engine/assets only).
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/detail/JsonFile.h"

namespace engine::detail {

/// Each prefab or data-asset file parsed once: a scene with fifty chairs reads the chair once.
class DocumentCache {
public:
    DocumentCache();
    ~DocumentCache();
    /// The parsed file `key`; throws AssetError (missing file, bad JSON) and caches nothing then.
    const Json& Get(const std::string& key, const std::filesystem::path& file);

private:
    std::unordered_map<std::string, std::unique_ptr<Json>> documents_;
};

}  // namespace engine::detail
