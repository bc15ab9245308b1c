#pragma once
// Customer-support gifts: the lobby asks for the player's notices, grants each one and marks it
// read on the server.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/callback_owner.h"
#include "engine/task/task.h"
#include "online/res_packets.h"

namespace oak {

class NetRequestUserCSReward {
 public:
  static constexpr const char* kPathNotices = "user/get_user_notice";
  static constexpr const char* kPathRead = "user/read_user_notice";
  // The obscuring store key holding the notice ids already granted on this device.
  static constexpr const char* kHandledKey = "CSRewardHandledNids";

  static bool Request(std::function<void(std::optional<ResPacketUserCSReward>)> handler,
                      engine::CallbackOwner owner = {});
  // Marks the notice read on the server; no reply is used.
  static void RequestRewarded(int nid);

  // The notices to act on: only a reply that said error_code 0 with an HTTP success status
  // (an error page's defaults are not success), only notices the server has not marked read,
  // and only notices not granted here before.
  static std::vector<PackageDataUserCSRewardData> NoticesToGrant(const std::optional<ResPacketUserCSReward>& reply);
  // Grants one notice through the player data (saved before anything shows it), records its id
  // as handled, then sends the read mark. A notice already handled is not granted again, even
  // when an earlier read mark never reached the server. False when nothing was granted.
  static bool GrantNotice(const PackageDataUserCSRewardData& notice);
  static bool IsHandled(int nid);

  // The lobby's handler: for each notice in order, waits until `popupOpen` is false, grants it
  // and calls `showReward` for the reward popup.
  static engine::Task<> HandleNotices(std::optional<ResPacketUserCSReward> reply, std::function<bool()> popupOpen,
                                      std::function<void(const PackageDataUserCSRewardData&)> showReward);
};

}  // namespace oak
