#pragma once
// Reading helpers shared by the clip and controller loaders. Every error names where it is.

#include <initializer_list>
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
/// A whole number within the int range; fractions and numbers past the range throw.
int WholeNumber(const nlohmann::json& object, const char* key, const std::string& where,
                int fallback);
bool Bool(const nlohmann::json& object, const char* key, const std::string& where, bool fallback);
/// Throws naming `where` and the key for a member not in `known`: a misspelt key would
/// otherwise drop its part without a word.
void CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> known,
               const std::string& where);
/// Throws unless the optional "type" member names `type`.
void CheckType(const nlohmann::json& object, const char* type, const std::string& where);

}  // namespace engine::animjson
