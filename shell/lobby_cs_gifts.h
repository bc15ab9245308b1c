#pragma once
// The support desk's gifts, asked for once per run by the first lobby. Each gift is granted once:
// a notice already read is skipped, and a local record of granted notice ids guards against a
// read request that never reached the server. The gift is granted and saved before its popup
// shows it; the next notice waits until that popup is closed.
#include <optional>
#include <set>

#include "engine/task/task.h"
#include "online/net_request_user_cs_reward.h"

namespace oak {

class LobbyCSGifts {
 public:
  static constexpr const char* kGrantedKey = "CSGrantedNoticeIds";

  // The reply handler of "user/get_user_notice": starts the gift task on the UI manager (it
  // survives scene changes) when the reply holds notices and no error.
  static void WaitNetworkUserCSReward(std::optional<ResPacketUserCSReward> reply);
  static engine::Task<> GiftTask(ResPacketUserCSReward reply);

  static std::set<int> GrantedIds();
  static void AddGrantedId(int nid);
};

}  // namespace oak
