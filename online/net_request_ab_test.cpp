/*
 * Sends one form request and turns its reply into a stored group number before the caller sees
 * that reply. The group test needs nothing but a reply, so it can be used without sending or
 * storing anything. A usable reply leads to a write, 2 or 1; a failed one writes nothing, yet the
 * caller's callback still runs with it.
 */
#include "online/net_request_ab_test.h"

#include "data/server_data_table.h"
#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"
#include "online/req_packets.h"
#include "online/web_command.h"

namespace oak {

// Both nested optionals must be present before the strings are read; a reply lacking either is not
// group b, so Request stores 1 for it.
bool NetRequestABTest::IsGroupB(const ResPacketCheckABTestUser& reply) {
  if (!reply.data || !reply.data->abtest_info) return false;
  const auto& info = *reply.data->abtest_info;
  return info.abtest_name == "UI_US" && info.abtest_on == "1" && info.abtest_type == "b";
}

bool NetRequestABTest::Request(std::function<void(std::optional<ResPacketCheckABTestUser>)> callback,
                               engine::CallbackOwner owner) {
  auto command = WebCommand<ResPacketCheckABTestUser>::MakeForm(
      kPath, ReqPacketBase(),
      [callback = std::move(callback)](std::optional<ResPacketCheckABTestUser> res) {
        if (!res || res->HttpFailed()) {
          // Not an answer: storing group a now would make it final for ever.
          engine::Log::Warning("[Net] the A/B group could not be asked; it is asked again at the next start");
        } else {
          bool b = IsGroupB(*res);
          engine::ObscuredPrefs::SetInt(kGroupKey, b ? 2 : 1);
          // Only group b touches the table; for group 1 its ABTestGroup stays as it was.
          if (b) {
            if (auto* t = ServerDataTable::Instance()) t->ABTestGroup = 1;
          }
        }
        if (callback) callback(std::move(res));
      },
      std::move(owner));
  return NetworkManager::PushWebCommand(std::move(command));
}

}  // namespace oak
