#include "data/packet_data_spec_data_list.h"

#include "engine/core/log.h"

namespace oak {

bool FromJson(const nlohmann::json& j, PacketDataSpecDataList& out) {
  if (!j.is_object()) return false;
  auto take = [&](const char* key, std::optional<nlohmann::json>& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) {
      engine::Log::Warning(std::string("[Server table] table \"") + key + "\" in the reply is not a list, ignored");
      return;
    }
    field = *it;
  };
  take("game", out.game);
  take("game_map", out.game_map);
  take("option", out.option);
  take("episode", out.episode);
  take("dialog", out.dialog);
  take("event_episode", out.event_episode);
  take("dynamic_suc", out.dynamic_suc);
  take("dynamic_try", out.dynamic_try);
  return true;
}

}  // namespace oak
