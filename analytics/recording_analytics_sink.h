#pragma once
// An analytics sink that keeps every report, for tests and for the debug log.
#include <string>
#include <vector>

#include "analytics/analytics_sink.h"

namespace oak {

class RecordingAnalyticsSink : public AnalyticsSink {
 public:
  void Send(AnalyticsReport report) override { reports_.push_back(std::move(report)); }

  const std::vector<AnalyticsReport>& reports() const { return reports_; }
  // Reports of that name, in order.
  std::vector<AnalyticsReport> Named(const std::string& name) const;
  int Count(const std::string& name) const;
  void Clear() { reports_.clear(); }

 private:
  std::vector<AnalyticsReport> reports_;
};

}  // namespace oak
