#include "online/online_services.h"

#include "data/server_data_table.h"
#include "engine/core/log.h"
#include "engine/platform/http.h"
#include "online/online_popups.h"

namespace oak {

void OnlineServices::Install() {
  ServerDataTable::SetImageFetcher(
      [](const std::string& url, std::function<void(std::optional<std::vector<uint8_t>>)> done) {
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
          if (!response.ok() || response.body.empty()) {
            done(std::nullopt);
            return;
          }
          done(std::vector<uint8_t>(response.body.begin(), response.body.end()));
        });
      });
  RegisterOnlinePopupTemplates();
}

}  // namespace oak
