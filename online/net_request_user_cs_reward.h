#pragma once
// The support desk's gift notices: "user/get_user_notice" lists them, "user/read_user_notice"
// marks one as read.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace oak {

struct ResPacketUserCSReward {
  struct Notice {
    int nid = 0;
    long long uid = 0;
    std::string message;
    int item_idx = 0;
    int item_count = 0;
    int is_read = 0;
  };
  int error_code = 0;
  std::vector<Notice> user_notice;  // data.user_notice, in reply order
};

class NetRequestUserCSReward {
 public:
  static constexpr const char* kPath = "user/get_user_notice";
  static constexpr const char* kReadPath = "user/read_user_notice";
  // The handler gets the reply record, or none when there is no readable reply.
  static bool Request(std::function<void(std::optional<ResPacketUserCSReward>)> handler);
  static bool RequestRewarded(int nid);
};

}  // namespace oak
