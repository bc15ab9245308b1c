#pragma once
// The two table commands: the version list, and the download of the tables named.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/callback_owner.h"
#include "online/res_packet_check_table_version.h"
#include "online/res_packet_load_game_table.h"

namespace oak {

class NetRequestLoadGameTable {
 public:
  static constexpr const char* kPathVersion = "spec/get_spec_data_version";
  static constexpr const char* kPathTables = "spec/get_spec_data";

  using VersionHandler = std::function<void(std::optional<ResPacketCheckTableVersion>)>;
  using TablesHandler = std::function<void(std::optional<ResPacketLoadGameTable>)>;

  // Posts with "data" empty and marks the client as connecting until the answer. Offline:
  // dropped, no callback; returns false when dropped.
  static bool RequestCheckTableVersion(VersionHandler callback, engine::CallbackOwner owner = {});
  // `tableInfoListValue`: the wanted table names joined by ",".
  static bool Request(TablesHandler callback, const std::string& tableInfoListValue, engine::CallbackOwner owner = {});
};

}  // namespace oak
