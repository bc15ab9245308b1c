#include "online/res_packet_load_game_table.h"

namespace oak {

std::optional<ResPacketLoadGameTable> ResPacketLoadGameTable::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  ResPacketLoadGameTable r;
  r.ReadCommon(j);
  auto it = j.find("data");
  if (it != j.end() && it->is_object()) {
    PacketDataSpecDataList list;
    oak::FromJson(*it, list);
    r.data = std::move(list);
  }
  return r;
}

}  // namespace oak
