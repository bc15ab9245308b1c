/*
 * Builds and pushes the two table commands. The version check wraps its callback to keep the
 * connecting flag in step; the download passes its callback through untouched.
 */
#include "online/net_request_load_game_table.h"

#include "engine/platform/reachability.h"
#include "online/req_packets.h"
#include "online/web_command.h"

namespace oak {

bool NetRequestLoadGameTable::RequestCheckTableVersion(VersionHandler callback, engine::CallbackOwner owner) {
  // Set only when online, since an offline push never runs the callback that clears it.
  if (engine::Reachability::IsOnline()) NetworkManager::SetConnecting(true);
  auto command = WebCommand<ResPacketCheckTableVersion>::MakeForm(
      kPathVersion, ReqPacketLoadGameTable(""),
      [callback = std::move(callback)](std::optional<ResPacketCheckTableVersion> res) {
        // Cleared before the caller's callback, so that callback sees the check as finished and
        // may start another request.
        NetworkManager::SetConnecting(false);
        if (callback) callback(std::move(res));
      },
      std::move(owner));
  return NetworkManager::PushWebCommand(std::move(command));
}

bool NetRequestLoadGameTable::Request(TablesHandler callback, const std::string& tableInfoListValue,
                                      engine::CallbackOwner owner) {
  auto command = WebCommand<ResPacketLoadGameTable>::MakeForm(kPathTables, ReqPacketLoadGameTable(tableInfoListValue),
                                                              std::move(callback), std::move(owner));
  return NetworkManager::PushWebCommand(std::move(command));
}

}  // namespace oak
