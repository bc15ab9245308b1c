#pragma once
// Asks the server which A/B group the player is in, and stores the answer.
#include <functional>
#include <optional>

#include "engine/core/callback_owner.h"
#include "online/res_packets.h"

namespace oak {

class NetRequestABTest {
 public:
  static constexpr const char* kPath = "user/check_abtest_user";
  static constexpr const char* kGroupKey = "ABTest_UI_US_Group";

  // A read reply stores group 2 under "ABTest_UI_US_Group" (and sets the tables' ABTestGroup to
  // 1) when its data.abtest_info names "UI_US", on "1", type "b" (compared exactly), group 1
  // otherwise. A failed request (no reply, an unreadable one, an HTTP error status) stores
  // nothing, so the question is asked again at the next start; the run plays group a. Then the
  // callback gets the reply. Offline: dropped, no callback (false).
  static bool Request(std::function<void(std::optional<ResPacketCheckABTestUser>)> callback,
                      engine::CallbackOwner owner = {});
  // Whether a reply puts the player in group b.
  static bool IsGroupB(const ResPacketCheckABTestUser& reply);
};

}  // namespace oak
