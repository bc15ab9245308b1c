#include "analytics/fernwick_zorv_event.h"

#include "analytics/analytics_sink.h"

namespace oak::fernwick::analytics {

const char* ZorvEvent::AdTypeName(AdType type) { return type == AdType::interstitial ? "interstitial" : "rewarded"; }

void ZorvEvent::ReportAdImpression(AdType type) {
  oak::AnalyticsSink::Deliver(oak::AnalyticsReport{"ReportAdImpression", {{"type", AdTypeName(type)}}});
}

}  // namespace oak::fernwick::analytics
