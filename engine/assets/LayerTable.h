#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

/// The project's names for the physics layers, a data asset at `kPath` under the asset root:
///
///     {"type": "LayerTable", "fields": {"_names": ["Default", "", "", "", "", "", "Breakable"]}}
///
/// Entry i names layer i (at most 32 entries); an empty entry leaves its layer unnamed. Layer 0
/// is "Default" with or without a table. Scene files write `"layer": "Breakable"` through it.
class LayerTable final : public Object {
    HS_OBJECT(LayerTable, Object)

public:
    static constexpr const char* kPath = "settings/Layers.json";

    /// The layer named `name`, or -1 when the table names none so.
    int NameToLayer(std::string_view name) const;
    /// The name of `layer`; empty when it has none or lies outside 0..31.
    std::string_view LayerToName(int layer) const;
    /// What makes the table unusable (more than 32 entries, a name given twice, layer 0 named
    /// other than "Default"), or empty when it is sound.
    std::string Problem() const;

private:
    std::vector<std::string> _names;
};

}  // namespace engine
