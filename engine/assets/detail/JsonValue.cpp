/*
 * Converts the JSON of one field into an engine Value by recursion. Arrays and plain objects
 * become Value arrays and maps, while an object with "ref" goes to the caller's resolver and one
 * with "asset" loads through the database. Each level that catches a failure puts its own index or
 * key in front, so the message that leaves the outermost call holds the full path to the bad
 * element.
 */
#include "engine/assets/detail/JsonValue.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/AssetDatabase.h"

namespace engine::detail {
namespace {

/// Rethrows a nested failure with the place inside the value in front: "[2]", ".target".
[[noreturn]] void Rethrow(std::string place, const std::exception& e) {
    const std::string reason = e.what();
    // Only the innermost level adds the separator. A failure "why" in element 2 of key "a" becomes
    // "[2]: why" and then ".a[2]: why".
    if (reason.empty() || (reason[0] != '[' && reason[0] != '.'))
        place.append(": ");
    place.append(reason);
    throw std::runtime_error(place);
}

Value Reference(const Json& json, const RefResolver* refs) {
    for (const auto& [key, item] : json.items())
        if (key != "ref" && key != "component")
            throw std::runtime_error("a reference takes \"ref\" and \"component\", not \"" + key +
                                     "\"");
    // The const operator[] requires the key to be present; ToValue calls this only after
    // contains("ref"). Asset relies on the same check for "asset".
    const Json& id = json["ref"];
    if (!id.is_string())
        throw std::runtime_error(std::string("\"ref\" must be an id string, got ") +
                                 JsonKindName(id));
    std::string component;
    auto it = json.find("component");
    if (it != json.end()) {
        if (!it->is_string())
            throw std::runtime_error(std::string("\"component\" must be a type name, got ") +
                                     JsonKindName(*it));
        component = it->get<std::string>();
    }
    // Tested after the shape checks, so a malformed reference is reported as such even where
    // references are not allowed.
    if (refs == nullptr)
        throw std::runtime_error("'" + id.get<std::string>() +
                                 "': a data asset can't reference scene objects");
    return Value::MakeRef((*refs)(id.get<std::string>(), it == json.end() ? nullptr : &component));
}

Value Asset(const Json& json, AssetDatabase& db) {
    if (json.size() != 1)
        throw std::runtime_error("an asset reference takes only \"asset\"");
    const Json& path = json["asset"];
    if (!path.is_string())
        throw std::runtime_error(std::string("\"asset\" must be a path string, got ") +
                                 JsonKindName(path));
    // When this load fails inside an array or map, Rethrow turns the AssetError into a plain
    // std::runtime_error, so callers must catch the base type.
    return Value::MakeRef(db.LoadObject(path.get<std::string>()));
}

}  // namespace

Value ToValue(const Json& json, AssetDatabase& db, const RefResolver* refs, int depth) {
    // The outermost value has depth 0, so depths 0 to 64 pass and 65 throws. This bounds the
    // recursion for deeply nested input.
    if (depth > kMaxValueDepth)
        throw std::runtime_error("the value nests deeper than " + std::to_string(kMaxValueDepth) +
                                 " levels");
    switch (json.type()) {
        case Json::value_t::null:
            return Value();
        case Json::value_t::boolean:
            return Value(json.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Integers become doubles too, so whole numbers beyond 2^53 can lose their last
            // digits.
            return Value(json.get<double>());
        case Json::value_t::string:
            return Value(json.get<std::string>());
        case Json::value_t::array: {
            Value::Array items;
            items.reserve(json.size());
            for (size_t i = 0; i < json.size(); ++i) {
                try {
                    items.push_back(ToValue(json[i], db, refs, depth + 1));
                } catch (const std::exception& e) {
                    Rethrow("[" + std::to_string(i) + "]", e);
                }
            }
            return Value(std::move(items));
        }
        case Json::value_t::object: {
            // These two keys are reserved: a plain map can't use them. An object with both goes to
            // Reference, which rejects "asset" as an extra key.
            if (json.contains("ref"))
                return Reference(json, refs);
            if (json.contains("asset"))
                return Asset(json, db);
            Value::Map entries;
            entries.reserve(json.size());
            for (const auto& [key, item] : json.items()) {
                try {
                    entries.emplace_back(key, ToValue(item, db, refs, depth + 1));
                } catch (const std::exception& e) {
                    Rethrow("." + key, e);
                }
            }
            return Value::MakeMap(std::move(entries));
        }
        default:
            throw std::runtime_error("binary values are not supported");
    }
}

}  // namespace engine::detail
