#pragma once
// JSON reading for the asset loaders (inside engine/assets only).
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine::detail {

/// JSON in file order, so that errors come in the order a reader sees the file.
using Json = nlohmann::ordered_json;

/// The bytes of `file`; throws AssetError "<shown>: ..." when it is missing or unreadable.
std::string ReadFileText(const std::filesystem::path& file, const std::string& shown);
/// Parses `text`; throws AssetError "<shown>: line L, column C: <what is wrong>", where the
/// column is that of the last character the parser read (the end of the unexpected token).
Json ParseJson(const std::string& text, const std::string& shown);
/// "a string", "an array", ... for error messages.
const char* JsonKindName(const Json& value);

}  // namespace engine::detail
