/*
 * Connects the online features to the game and runs the table check at start. Install gives the
 * server table its picture download and registers the popups; StartUp clears
 * GameDataLoadManager::IsDone and starts the load, and StartUpDone polls that same flag.
 */
#include "online/online_services.h"

#include "data/game_data_load_manager.h"
#include "data/server_data_table.h"
#include "engine/core/log.h"
#include "engine/platform/http.h"
#include "online/online_popups.h"
#include "online/server_settings.h"

namespace oak {

void OnlineServices::Install() {
  ServerDataTable::SetImageFetcher(
      [](const std::string& url, const std::function<void(std::optional<std::vector<uint8_t>>)>& done) {
        engine::HttpClient* http = engine::HttpClient::Current();
        // A server option names the address: pictures come over https (or from this machine).
        if (!http || !engine::IsSecureOrLocalUrl(url)) {
          engine::Log::Warning("[Hot news] picture address refused: " + url.substr(0, url.find('?')));
          done(std::nullopt);
          return;
        }
        engine::HttpRequest r = engine::HttpRequest::Get(url);
        r.limits.maxReplyBytes = 4u << 20;
        http->Send(std::move(r), [done](const engine::HttpResponse& response) {
          // An empty body counts as a failure too, so done gets either some bytes or nullopt.
          if (!response.ok() || response.body.empty()) {
            done(std::nullopt);
            return;
          }
          done(std::vector<uint8_t>(response.body.begin(), response.body.end()));
        });
      });
  RegisterOnlinePopupTemplates();
}

bool OnlineServices::StartUp() {
  GameDataLoadManager* loader = GameDataLoadManager::Instance();
  if (!loader) {
    engine::Log::Error("[Online] no table loader: the start goes on with the built-in tables");
    return false;
  }
  // The flag has to be cleared before the load starts: a load that ends inside StartLoadData sets
  // it again, and the return below then gives false because nothing is left to wait for.
  GameDataLoadManager::IsDone = false;
  loader->StartLoadData();
  return !ServerSettings::Current().game_server.empty() && !GameDataLoadManager::IsDone;
}

bool OnlineServices::StartUpDone() { return GameDataLoadManager::IsDone; }

}  // namespace oak
