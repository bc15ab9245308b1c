/*
 * Reads the reply's tables through one field table and drops those that are not arrays.
 */
#include "data/packet_data_spec_data_list.h"

#include "engine/core/log.h"

namespace oak {

bool PacketDataSpecDataList::AfterRead() {
  bool whole = true;
  // The fold visits each entry of Fields(), so a table added there is checked too.
  std::apply(
      [&](const auto&... f) {
        auto check = [&](const auto& field) {
          auto& table = this->*(field.member);
          if (table && !table->is_array()) {
            engine::Log::Warning(std::string("[Server table] table \"") + field.name +
                                 "\" in the reply is not a list, ignored");
            // The remaining tables are still checked and kept.
            table.reset();
            whole = false;
          }
        };
        (check(f), ...);
      },
      Fields());
  return whole;
}

bool FromJson(const nlohmann::json& j, PacketDataSpecDataList& out) {
  return engine::jsonrec::Read(j, out, engine::jsonrec::Mode::Tolerant, nullptr, "Server table");
}

}  // namespace oak
