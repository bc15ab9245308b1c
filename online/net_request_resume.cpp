#include "online/net_request_resume.h"

#include <nlohmann/json.hpp>

#include "analytics/zorv_event_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "online/game_server.h"

namespace oak {

namespace {

int64_t ReplyUid(const nlohmann::json& reply) {
  const nlohmann::json* holder = &reply;
  if (!reply.contains("uid") && reply.contains("data") && reply["data"].is_object()) holder = &reply["data"];
  auto it = holder->find("uid");
  if (it == holder->end()) return 0;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_string()) {
    try {
      return std::stoll(it->get<std::string>());
    } catch (...) { engine::Log::Warning("game/resume: unreadable uid " + it->dump()); }
  }
  return 0;
}

}  // namespace

bool NetRequestResume::Request() {
  return GameServer::Post(kPath, {}, [](std::optional<nlohmann::json> reply) {
    if (!reply || !reply->is_object()) return;
    const int64_t uid = ReplyUid(*reply);
    if (uid <= 0) return;
    PlayerDataManager::SetUserID(uid);
    ZorvEventManager::SetUID(uid);
  });
}

}  // namespace oak
