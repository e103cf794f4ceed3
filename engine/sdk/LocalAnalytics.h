#pragma once
#include "engine/sdk/Analytics.h"

namespace engine {

class EventJournal;

/// The local analytics SDK: every event becomes a line of the event journal (service
/// "analytics", kind "event").
class LocalAnalytics final : public Analytics {
public:
    explicit LocalAnalytics(EventJournal& journal) : journal_(journal) {}
    void ReportEvent(const std::string& name, const AnalyticsParams& params) override;

private:
    EventJournal& journal_;
};

}  // namespace engine
