#pragma once
// The reply to the table download: the tables asked for, each absent when not sent.
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "data/packet_data_spec_data_list.h"
#include "online/res_packet_base.h"

namespace oak {

struct ResPacketLoadGameTable : ResPacketBase {
  std::optional<PacketDataSpecDataList> data;

  static constexpr auto Fields() {
    return std::tuple_cat(ResPacketBase::Fields(),
                          std::make_tuple(engine::jsonrec::Field("data", &ResPacketLoadGameTable::data)));
  }

  // Tolerant read (the fuzz target and tools); replies are read strictly by the client.
  static std::optional<ResPacketLoadGameTable> FromJson(const nlohmann::json& j);
};

}  // namespace oak
