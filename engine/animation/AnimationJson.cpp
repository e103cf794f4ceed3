/*
 * Reads JSON for the animation loaders and turns mistakes into std::runtime_error with a message
 * that starts with the place. Find is the base of the typed readers: it tells an absent key, which
 * yields the caller's fallback, from a value of the wrong kind, which throws. Member is the strict
 * counterpart for keys that must exist. CheckKeys and CheckType test an object as a whole.
 */
#include "engine/animation/AnimationJson.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace engine::animjson {

using nlohmann::json;

json Parse(std::string_view text, const std::string& origin) {
    try {
        json doc = json::parse(text.begin(), text.end());
        if (!doc.is_object())
            throw std::runtime_error(origin + ": top level is not an object");
        return doc;
    } catch (const json::exception& e) {
        // Adds the origin to the library's own errors. The "not an object" error above passes by
        // this handler, as it is no json::exception, so its origin is not added twice.
        throw std::runtime_error(origin + ": " + e.what());
    }
}

std::string ReadFile(const std::string& path) {
    // Binary mode hands over the bytes unchanged, without newline translation on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Stem(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts at the first dot, so double extensions go as a whole. The folders are removed
    // beforehand, so a dot in a folder name does no harm.
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The pointer leads into the given object, so it is valid only while that document lives
// unchanged. An explicit JSON null is not absent: it matches no Kind and throws.
const json* Find(const json& object, const char* key, const std::string& where, Kind kind) {
    auto it = object.find(key);
    if (it == object.end())
        return nullptr;
    // Indexed by the numeric value of Kind, so the order must match the enum.
    static constexpr const char* kNames[] = {"an array", "an object", "a string", "a number",
                                             "true or false"};
    const bool ok =
        (kind == Kind::Array && it->is_array()) || (kind == Kind::Object && it->is_object()) ||
        (kind == Kind::String && it->is_string()) || (kind == Kind::Number && it->is_number()) ||
        (kind == Kind::Bool && it->is_boolean());
    if (!ok) {
        throw std::runtime_error(where + "." + key + ": expected " +
                                 kNames[static_cast<int>(kind)] + ", got " + it->type_name());
    }
    return &*it;
}

const json& Member(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end())
        throw std::runtime_error(where + ": missing '" + key + "'");
    return *it;
}

std::string String(const json& object, const char* key, const std::string& where,
                   const std::string& fallback) {
    const json* v = Find(object, key, where, Kind::String);
    return v ? v->get<std::string>() : fallback;
}

std::string RequiredString(const json& object, const char* key, const std::string& where) {
    // Called only for its error on a missing key. After it the fallback below can't be used,
    // though an empty string that is present still passes.
    Member(object, key, where);
    return String(object, key, where, "");
}

float Number(const json& object, const char* key, const std::string& where, float fallback) {
    const json* v = Find(object, key, where, Kind::Number);
    return v ? v->get<float>() : fallback;
}

int WholeNumber(const json& object, const char* key, const std::string& where, int fallback) {
    const json* v = Find(object, key, where, Kind::Number);
    if (v == nullptr)
        return fallback;
    // Reading as double lets 3.0 through as 3 while 3.5 and 3e9 throw; reading an int directly
    // would quietly cut them. A double holds every 32-bit int exactly, and the range is tested
    // before the cast because casting a number outside it is undefined.
    const double d = v->get<double>();
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    if (!(d >= kMin && d <= kMax) || d != std::trunc(d)) {
        throw std::runtime_error(where + "." + key + ": " + v->dump() +
                                 " is not a whole number from -2147483648 to 2147483647");
    }
    return static_cast<int>(d);
}

bool Bool(const json& object, const char* key, const std::string& where, bool fallback) {
    const json* v = Find(object, key, where, Kind::Bool);
    return v ? v->get<bool>() : fallback;
}

void CheckKeys(const json& object, std::initializer_list<std::string_view> known,
               const std::string& where) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            throw std::runtime_error(where + ": unknown key '" + key + "'");
    }
}

void CheckType(const json& object, const char* type, const std::string& where) {
    // The expected type doubles as the fallback, so an absent member passes the comparison.
    const std::string found = String(object, "type", where, type);
    if (found != type)
        throw std::runtime_error(where + ".type: '" + found + "' is not " + type);
}

}  // namespace engine::animjson
