/*
 * Stores event parameters in insertion order; both Add overloads wrap their value and meet in
 * Append, which keeps keys unique.
 */
#include "engine/sdk/AnalyticsParams.h"

#include <stdexcept>

namespace engine {

AnalyticsParams& AnalyticsParams::Add(std::string key, int32_t value) {
    return Append(std::move(key), AnalyticsValue(value));
}

AnalyticsParams& AnalyticsParams::Add(std::string key, std::string value) {
    return Append(std::move(key), AnalyticsValue(std::move(value)));
}

AnalyticsParams& AnalyticsParams::Append(std::string key, AnalyticsValue value) {
    // Checked before anything is moved, so a throw leaves the list unchanged.
    if (Find(key) != nullptr)
        throw std::invalid_argument("duplicate event parameter '" + key + "'");
    entries_.emplace_back(std::move(key), std::move(value));
    return *this;
}

// The pointer refers into entries_, so a later Add may invalidate it.
const AnalyticsValue* AnalyticsParams::Find(std::string_view key) const {
    for (const auto& [k, v] : entries_)
        if (k == key)
            return &v;
    return nullptr;
}

}  // namespace engine
