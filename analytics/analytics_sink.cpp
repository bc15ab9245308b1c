/*
 * Holds the single shared sink that Deliver passes reports to, moving each one along.
 */
#include "analytics/analytics_sink.h"

#include "engine/core/engine.h"

namespace oak {

namespace {
std::shared_ptr<AnalyticsSink>& Current() {
  static std::shared_ptr<AnalyticsSink> sink = [] {
    engine::Engine::AddResetHook([] { Current().reset(); });
    return std::shared_ptr<AnalyticsSink>();
  }();
  return sink;
}
}  // namespace

// The first match wins when a name occurs twice. The static empty string keeps the returned
// reference valid after a miss.
const std::string& AnalyticsReport::Param(const std::string& key) const {
  static const std::string kEmpty;
  for (const auto& [k, v] : params) {
    if (k == key) return v;
  }
  return kEmpty;
}

void AnalyticsSink::Install(std::shared_ptr<AnalyticsSink> sink) { Current() = std::move(sink); }
// The pointer does not own the sink; a later Install or reset may destroy it.
AnalyticsSink* AnalyticsSink::Installed() { return Current().get(); }

void AnalyticsSink::Deliver(AnalyticsReport report) {
  if (AnalyticsSink* s = Current().get()) s->Send(std::move(report));
}

}  // namespace oak
