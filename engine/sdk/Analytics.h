#pragma once
#include <string>

#include "engine/sdk/AnalyticsParams.h"

namespace engine {

/// An analytics SDK: receives named events with their parameters.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
};

}  // namespace engine
