#pragma once
// Field values of asset and scene files as engine Values (inside engine/assets only).
#include <functional>
#include <string>

#include "engine/assets/detail/JsonFile.h"
#include "engine/core/Value.h"

namespace engine {
class AssetDatabase;
class Object;
}  // namespace engine

namespace engine::detail {

/// Finds the object a {"ref": id} names, or the component of type `component` on it (null
/// when the reference names no component). Throws std::runtime_error with the reason.
using RefResolver = std::function<Object*(const std::string& id, const std::string* component)>;

/// How deep arrays and objects may nest inside one field value.
constexpr int kMaxValueDepth = 64;

/// Converts a field value: {"asset": path} loads through `db`, {"ref": id[, "component": type]}
/// goes through `refs` (null where scene objects can't be referenced: data assets). Throws
/// std::runtime_error whose reason starts with the place inside the value ("[2].target: ").
Value ToValue(const Json& json, AssetDatabase& db, const RefResolver* refs, int depth = 0);

}  // namespace engine::detail
