/*
 * Passes each event straight to the shared journal and ignores the write's result.
 */
#include "engine/sdk/LocalAnalytics.h"

#include "engine/sdk/EventJournal.h"

namespace engine {

void LocalAnalytics::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    journal_.Write("analytics", "event", name, params);
}

}  // namespace engine
