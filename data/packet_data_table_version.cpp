/*
 * Reads a single table version and the whole version list through their Fields() tables, in
 * tolerant mode and under one log label.
 */
#include "data/packet_data_table_version.h"

namespace oak {

bool FromJson(const nlohmann::json& j, PacketDataTableVersion& out) {
  return engine::jsonrec::Read(j, out, engine::jsonrec::Mode::Tolerant, nullptr, "Table version");
}

bool FromJson(const nlohmann::json& j, PacketDataSpecDataVersion& out) {
  return engine::jsonrec::Read(j, out, engine::jsonrec::Mode::Tolerant, nullptr, "Table version");
}

}  // namespace oak
