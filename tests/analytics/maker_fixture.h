#pragma once
// The maker analytics tests: a real local HTTP server playing the analytics server under
// "/analytics/" (index.php and spec.php), scripted replies, an online device.
#include <chrono>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "analytics/analytics_settings.h"
#include "analytics/fernwick_analytics.h"
#include "engine/platform/http.h"
#include "engine/platform/reachability.h"
#include "tests/analytics/analytics_fixture.h"
#include "tests/support/local_http_server.h"

namespace oaktest {

class MakerTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    StartServer();
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  }
  void TearDown() override {
    eng().Reset();
    server.reset();
    AnalyticsTest::TearDown();
  }

  // A fresh server with the scripted handler, installed as the analytics server. A test that
  // forks stops the server first (server.reset()): a child forked while the server's threads
  // start or hold a lock could block on that lock for ever.
  void StartServer() {
    server = std::make_unique<LocalHttpServer>();
    server->server().Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      auto& queue = replies_[req.path];
      std::pair<int, std::string> r{200, "{}"};
      if (!queue.empty()) {
        r = queue.front();
        if (queue.size() > 1) queue.pop_front();  // the last reply stays for later requests
      }
      res.status = r.first;
      res.set_content(r.second, "application/json");
    });
    server->Start();
    // A stop that comes before the listener runs would leave it listening for ever.
    for (int i = 0; i < 5000 && !server->server().is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    oak::AnalyticsSettings s;
    s.analytics_server = server->Url("/analytics/");
    oak::AnalyticsSettings::Install(s);
  }

  // Replies to `path` in turn; the last one repeats.
  void Script(const std::string& path, std::deque<std::pair<int, std::string>> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(replies);
  }

  // Steps `gameSeconds` of 50 ms frames. Game time waits for the requests under way, so a slow
  // machine cannot make a reply look late by game seconds.
  void Advance(double gameSeconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (double t = 0; t < gameSeconds; t += 0.05) {
      while (eng().http().inFlight() > 0 && std::chrono::steady_clock::now() <= until) {
        eng().http().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      eng().Step(0.05);
    }
    while (eng().http().inFlight() > 0 && std::chrono::steady_clock::now() <= until) {
      eng().http().Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    eng().Step(0.0);
  }

  // The batches of custom events the server received, in order.
  std::vector<nlohmann::ordered_json> Batches() const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& r : server->RequestsTo("/analytics/index.php")) {
      auto j = nlohmann::ordered_json::parse(r.body, nullptr, false);
      if (j.is_array()) out.push_back(j);
    }
    return out;
  }
  // Single records of that event name.
  std::vector<nlohmann::json> Records(const std::string& eventName) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : server->RequestsTo("/analytics/index.php")) {
      auto j = nlohmann::json::parse(r.body, nullptr, false);
      if (j.is_object() && j.value("event_name", "") == eventName) out.push_back(j);
    }
    return out;
  }

  // Reporting switched on without the start-up records.
  static void Ready() {
    oak::FernWick::Analytics::ZorvEvent::Initialized = true;
    oak::FernWick::Analytics::ZorvEvent::EventState = 1;
  }
  static void Record(int n, const std::string& prefix = "e") {
    for (int i = 0; i < n; ++i)
      oak::FernWick::Analytics::ZorvEvent::ReportCustom(prefix + std::to_string(i), {{"i", i}});
  }

  std::unique_ptr<LocalHttpServer> server;

 private:
  std::mutex mutex_;
  std::map<std::string, std::deque<std::pair<int, std::string>>> replies_;
};

}  // namespace oaktest
