#pragma once
// The members every game-server reply carries.
#include <nlohmann/json.hpp>
#include <string>

namespace oak {

struct ResPacketBase {
  bool crypt_fail = false;
  int network_result = 0;
  int order = 0;
  // The reply text as received (emptied before a reply is stored).
  std::string originalJson;

  void ReadCommon(const nlohmann::json& j);
  void WriteCommon(nlohmann::ordered_json& j) const;
};

}  // namespace oak
