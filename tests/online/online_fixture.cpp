/*
 * Runs a local HTTP server for an online test, points the game's addresses at it and starts from
 * fresh player data. A request is answered with the reply scripted for its path, or with the
 * default one. The test writes the scripts while the server's handler reads them, so a mutex
 * guards the map.
 */
#include "tests/online/online_fixture.h"

#include <chrono>
#include <thread>

#include "data/player_data_manager.h"
#include "engine/platform/reachability.h"
#include "online/facebook_manager.h"
#include "online/server_settings.h"

namespace oaktest {

void OnlineTest::SetUp() {
  EngineTest::SetUp();
  server = std::make_unique<LocalHttpServer>();
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    Scripted s;
    {
      // The reply is copied under the lock and the delay comes after it, so a slow reply does not
      // block Script().
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto it = scripts_.find(req.path); it != scripts_.end()) s = it->second;
    }
    if (s.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(s.delayMs));
    res.status = s.status;
    if (!s.contentEncoding.empty()) res.set_header("Content-Encoding", s.contentEncoding);
    res.set_content(s.body, s.contentType.c_str());
  };
  server->server().Post(R"(/.*)", handler);
  server->server().Get(R"(/.*)", handler);
  server->Start();
  oak::ServerSettings settings;
  settings.game_server = server->Url("/oaken_field/");
  settings.editor_server = server->Url("/editor/");
  oak::ServerSettings::Install(settings);
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  // Static state outlives a test, so the token and player data are reset here.
  oak::FacebookManager::fbAccessToken.reset();
  oak::PlayerDataManager::ResetStatics();
  oak::PlayerDataManager::Instance();
}

void OnlineTest::TearDown() {
  eng().Reset();  // requests still in flight end before their server goes
  server.reset();
  EngineTest::TearDown();
}

void OnlineTest::Script(const std::string& path, Scripted reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[path] = std::move(reply);
}

}  // namespace oaktest
