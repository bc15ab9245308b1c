// The boot, login and session reports. They go through the analytics sink like every other
// report; the login-day count is kept in the plain preferences.
#include <string>

#include "analytics/analytics_sink.h"
#include "analytics/app_event_manager.h"
#include "analytics/fernwick_analytics.h"
#include "analytics/fernwick_zorv_event.h"
#include "analytics/zorv_event_manager.h"
#include "engine/platform/clock.h"
#include "engine/platform/prefs.h"

namespace oak {

namespace {
void Send(const char* name, std::vector<std::pair<std::string, std::string>> params = {}) {
  AnalyticsSink::Deliver(AnalyticsReport{name, std::move(params)});
}
constexpr const char* kLoginDayCount = "LoginDayCount";
constexpr const char* kLastLoginDay = "LoginDayLast";  // yyyymmdd of the local day counted last
}  // namespace

void ZorvEventManager::SetUID(long long uid) {
  Send("SetUID", {{"uid", std::to_string(uid)}});
  FernWick::Analytics::ZorvEvent::SetUID(uid);
}
void ZorvEventManager::ReportProgress(int step) {
  Send("ReportProgress", {{"step", std::to_string(step)}});
  fernwick::analytics::ZorvEvent::ReportProgress(step);
}

void ZorvEventDataManager::StartTickEvent() { Send("StartTickEvent"); }

void ZorvEventDataManager::CountLoginDay() {
  engine::DateTime now = engine::Clock::Current().LocalNow();
  const int day = now.Year() * 10000 + now.Month() * 100 + now.Day();
  int count = engine::Prefs::GetInt(kLoginDayCount, 0);
  if (engine::Prefs::GetInt(kLastLoginDay, 0) != day) {
    ++count;
    engine::Prefs::SetInt(kLoginDayCount, count);
    engine::Prefs::SetInt(kLastLoginDay, day);
  }
  Send("LocalLoginSuccess", {{"loginDays", std::to_string(count)}});
}

int ZorvEventDataManager::LoginDayCount() { return engine::Prefs::GetInt(kLoginDayCount, 0); }

}  // namespace oak
