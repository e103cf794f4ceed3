#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// A parameter value of an analytics or app event: a 32-bit integer or a text.
using AnalyticsValue = std::variant<int32_t, std::string>;

/// Named parameters of an event, kept in the order they were added.
class AnalyticsParams {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    /// Appends a parameter; a key that is already there throws std::invalid_argument.
    AnalyticsParams& Add(std::string key, int32_t value);
    AnalyticsParams& Add(std::string key, std::string value);
    AnalyticsParams& Add(std::string key, const char* value) {
        return Add(std::move(key), std::string(value));
    }

    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    /// The value of `key`, or null.
    const AnalyticsValue* Find(std::string_view key) const;

private:
    AnalyticsParams& Append(std::string key, AnalyticsValue value);
    std::vector<Entry> entries_;
};

}  // namespace engine
