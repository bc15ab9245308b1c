/*
 * Reads a table download reply through its field table; a refused document gives nullopt, not a
 * half-filled record.
 */
#include "online/res_packet_load_game_table.h"

namespace oak {

std::optional<ResPacketLoadGameTable> ResPacketLoadGameTable::FromJson(const nlohmann::json& j) {
  ResPacketLoadGameTable r;
  if (!engine::jsonrec::Read(j, r, engine::jsonrec::Mode::Tolerant, nullptr, "Server table")) return std::nullopt;
  return r;
}

}  // namespace oak
