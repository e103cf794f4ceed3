#pragma once
// Reading helpers shared by the clip and controller loaders. Every error names where it is.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine::animjson {

nlohmann::json Parse(std::string_view text, const std::string& origin);
std::string ReadFile(const std::string& path);
/// File name without folders and extensions ("Clips/Run.clip.json" -> "Run").
std::string Stem(const std::string& path);

enum class Kind { Array, Object, String, Number, Bool };

/// The member, or null when absent; a member of another kind throws.
const nlohmann::json* Find(const nlohmann::json& object, const char* key, const std::string& where,
                           Kind kind);
const nlohmann::json& Member(const nlohmann::json& object, const char* key,
                             const std::string& where);
std::string String(const nlohmann::json& object, const char* key, const std::string& where,
                   const std::string& fallback);
std::string RequiredString(const nlohmann::json& object, const char* key, const std::string& where);
float Number(const nlohmann::json& object, const char* key, const std::string& where,
             float fallback);
bool Bool(const nlohmann::json& object, const char* key, const std::string& where, bool fallback);

}  // namespace engine::animjson
