/*
 * Looks up the kept reports by exact name with a linear scan, returning copies, or an empty list
 * when none match.
 */
#include "analytics/recording_analytics_sink.h"

namespace oak {

std::vector<AnalyticsReport> RecordingAnalyticsSink::Named(const std::string& name) const {
  std::vector<AnalyticsReport> out;
  for (const auto& r : reports_) {
    if (r.name == name) out.push_back(r);
  }
  return out;
}

int RecordingAnalyticsSink::Count(const std::string& name) const {
  int n = 0;
  for (const auto& r : reports_) n += r.name == name ? 1 : 0;
  return n;
}

}  // namespace oak
