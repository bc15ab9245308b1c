#include "online/net_request_load_game_table.h"

#include "engine/platform/reachability.h"
#include "online/game_server.h"

namespace oak {

bool NetRequestLoadGameTable::RequestCheckTableVersion(VersionHandler callback) {
  if (!engine::Reachability::IsOnline()) { return GameServer::Post(kPathVersion, {{"data", ""}}, nullptr); }
  GameServer::SetConnecting(true);
  return GameServer::Post(kPathVersion, {{"data", ""}},
                          [callback = std::move(callback)](std::optional<nlohmann::json> reply) {
                            GameServer::SetConnecting(false);
                            std::optional<ResPacketCheckTableVersion> res;
                            if (reply) res = ResPacketCheckTableVersion::FromJson(*reply);
                            if (res && reply) res->originalJson = reply->dump();
                            if (callback) callback(std::move(res));
                          });
}

bool NetRequestLoadGameTable::Request(TablesHandler callback, const std::string& tableInfoListValue) {
  return GameServer::Post(kPathTables, {{"data", tableInfoListValue}},
                          [callback = std::move(callback)](std::optional<nlohmann::json> reply) {
                            std::optional<ResPacketLoadGameTable> res;
                            if (reply) res = ResPacketLoadGameTable::FromJson(*reply);
                            if (callback) callback(std::move(res));
                          });
}

}  // namespace oak
