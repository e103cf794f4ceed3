/*
 * Maps layer names to numbers and back over the loaded list, and checks that list for faults. Both
 * lookups answer for layer 0 before they look at the list, so "Default" works even when it is
 * empty.
 */
#include "engine/assets/LayerTable.h"

#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(LayerTable, "LayerTable") {
    c.Field("_names", &LayerTable::_names);
}

int LayerTable::NameToLayer(std::string_view name) const {
    if (name == "Default")
        return 0;
    // Empty entries mark unnamed layers, so an empty name would otherwise match the first of them.
    if (name.empty())
        return -1;
    for (size_t i = 0; i < _names.size() && i < 32; ++i)
        if (_names[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::string_view LayerTable::LayerToName(int layer) const {
    if (layer == 0)
        return "Default";
    if (layer < 0 || layer > 31 || static_cast<size_t>(layer) >= _names.size())
        return {};
    return _names[static_cast<size_t>(layer)];
}

std::string LayerTable::Problem() const {
    if (_names.size() > 32)
        return "names " + std::to_string(_names.size()) + " layers; there are 32 (0..31)";
    if (!_names.empty() && !_names[0].empty() && _names[0] != "Default")
        return "layer 0 is \"Default\", not \"" + _names[0] + "\"";
    for (size_t i = 1; i < _names.size(); ++i) {
        if (_names[i] == "Default")
            return "layer " + std::to_string(i) + " can't be \"Default\" (that is layer 0)";
        // Starting at 1 is enough: entry 0 is empty or "Default" by now, and a second "Default"
        // was refused above.
        for (size_t j = 1; j < i; ++j)
            if (!_names[i].empty() && _names[i] == _names[j])
                return "layers " + std::to_string(j) + " and " + std::to_string(i) +
                       " are both named \"" + _names[i] + "\"";
    }
    return {};
}

}  // namespace engine
