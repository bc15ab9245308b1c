#include "online/net_request_user_cs_reward.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "online/game_server.h"

namespace oak {

namespace {

template <typename T>
T Field(const nlohmann::json& o, const char* key, T fallback) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if constexpr (std::is_same_v<T, std::string>) {
    return it->is_string() ? it->get<std::string>() : fallback;
  } else {
    if (it->is_number_integer()) return it->get<T>();
    if (it->is_string()) {
      try {
        return static_cast<T>(std::stoll(it->get<std::string>()));
      } catch (...) {}
    }
    return fallback;
  }
}

}  // namespace

bool NetRequestUserCSReward::Request(std::function<void(std::optional<ResPacketUserCSReward>)> handler) {
  return GameServer::Post(kPath, {}, [handler = std::move(handler)](std::optional<nlohmann::json> reply) {
    if (!handler) return;
    if (!reply || !reply->is_object()) {
      handler(std::nullopt);
      return;
    }
    ResPacketUserCSReward r;
    r.error_code = Field<int>(*reply, "error_code", -1);
    auto data = reply->find("data");
    if (data != reply->end() && data->is_object()) {
      auto list = data->find("user_notice");
      if (list != data->end() && list->is_array()) {
        for (const auto& n : *list) {
          if (!n.is_object()) {
            engine::Log::Warning("user/get_user_notice: a notice is not an object, skipped");
            continue;
          }
          ResPacketUserCSReward::Notice notice;
          notice.nid = Field<int>(n, "nid", 0);
          notice.uid = Field<long long>(n, "uid", 0);
          notice.message = Field<std::string>(n, "message", "");
          notice.item_idx = Field<int>(n, "item_idx", 0);
          notice.item_count = Field<int>(n, "item_count", 0);
          notice.is_read = Field<int>(n, "is_read", 0);
          r.user_notice.push_back(std::move(notice));
        }
      }
    }
    handler(std::move(r));
  });
}

bool NetRequestUserCSReward::RequestRewarded(int nid) {
  return GameServer::Post(kReadPath, {{"nid", std::to_string(nid)}}, nullptr);
}

}  // namespace oak
