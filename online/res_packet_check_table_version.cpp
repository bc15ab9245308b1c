/*
 * Turns the table-version record into JSON text and back using its field table. FromText parses
 * and passes the document to FromJson, so bad syntax and a refused record both end as nullopt.
 */
#include "online/res_packet_check_table_version.h"

namespace oak {

std::optional<ResPacketCheckTableVersion> ResPacketCheckTableVersion::FromJson(const nlohmann::json& j) {
  ResPacketCheckTableVersion r;
  if (!engine::jsonrec::Read(j, r, engine::jsonrec::Mode::Tolerant, nullptr, "Table version")) return std::nullopt;
  return r;
}

std::optional<ResPacketCheckTableVersion> ResPacketCheckTableVersion::FromText(std::string_view text) {
  auto doc = engine::jsonrec::Parse(text);
  if (!doc) return std::nullopt;
  return FromJson(*doc);
}

std::string ResPacketCheckTableVersion::ToJsonText() const { return engine::jsonrec::WriteText(*this); }

}  // namespace oak
