#pragma once
// Where the analytics facades hand their reports. The analytics subsystem installs the sink
// that sends them; without one every report is dropped (a report that cannot be sent is never
// an error for the caller).
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace oak {

struct AnalyticsReport {
  std::string name;  // the facade operation, "SendAppEventLevelStart"
  std::vector<std::pair<std::string, std::string>> params;

  // The value of a parameter, or "" when the report has none of that name.
  const std::string& Param(const std::string& key) const;
};

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Send(AnalyticsReport report) = 0;

  // The installed sink (none: reports are dropped). Engine resets clear it.
  static void Install(std::shared_ptr<AnalyticsSink> sink);
  static AnalyticsSink* Installed();
  // Sends through the installed sink, if any.
  static void Deliver(AnalyticsReport report);
};

}  // namespace oak
