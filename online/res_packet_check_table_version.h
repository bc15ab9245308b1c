#pragma once
// The reply to the table-version command; also the record kept in "TableVersion.txt".
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "data/packet_data_table_version.h"
#include "online/res_packet_base.h"

namespace oak {

struct ResPacketCheckTableVersion : ResPacketBase {
  std::optional<PacketDataSpecDataVersion> data;

  static constexpr auto Fields() {
    return std::tuple_cat(ResPacketBase::Fields(),
                          std::make_tuple(engine::jsonrec::Field("data", &ResPacketCheckTableVersion::data)));
  }

  // The stored copy: read tolerantly (a bad member is logged and keeps its default). None for
  // malformed text or a non-object. Replies are read strictly by the game-server client.
  static std::optional<ResPacketCheckTableVersion> FromJson(const nlohmann::json& j);
  static std::optional<ResPacketCheckTableVersion> FromText(std::string_view text);
  std::string ToJsonText() const;
};

}  // namespace oak
