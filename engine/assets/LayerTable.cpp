#include "engine/assets/LayerTable.h"

#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(LayerTable, "LayerTable") {
    c.Field("_names", &LayerTable::names_);
}

int LayerTable::NameToLayer(std::string_view name) const {
    if (name == "Default")
        return 0;
    if (name.empty())
        return -1;
    for (size_t i = 0; i < names_.size() && i < 32; ++i)
        if (names_[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::string_view LayerTable::LayerToName(int layer) const {
    if (layer == 0)
        return "Default";
    if (layer < 0 || layer > 31 || static_cast<size_t>(layer) >= names_.size())
        return {};
    return names_[static_cast<size_t>(layer)];
}

std::string LayerTable::Problem() const {
    if (names_.size() > 32)
        return "names " + std::to_string(names_.size()) + " layers; there are 32 (0..31)";
    if (!names_.empty() && !names_[0].empty() && names_[0] != "Default")
        return "layer 0 is \"Default\", not \"" + names_[0] + "\"";
    for (size_t i = 1; i < names_.size(); ++i) {
        if (names_[i] == "Default")
            return "layer " + std::to_string(i) + " can't be \"Default\" (that is layer 0)";
        for (size_t j = 1; j < i; ++j)
            if (!names_[i].empty() && names_[i] == names_[j])
                return "layers " + std::to_string(j) + " and " + std::to_string(i) +
                       " are both named \"" + names_[i] + "\"";
    }
    return {};
}

}  // namespace engine
