#pragma once
// Asks the server which A/B group the player is in, and stores the answer.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace oak {

class NetRequestABTest {
 public:
  static constexpr const char* kPath = "user/check_abtest_user";
  static constexpr const char* kGroupKey = "ABTest_UI_US_Group";

  // On any answer, stores group 2 under "ABTest_UI_US_Group" (and sets the tables' ABTestGroup
  // to 1) when the reply's abtest_info names "UI_US", on "1", type "b"; group 1 otherwise, also
  // with no reply. Then calls back with the reply. Offline: dropped, no callback (false).
  static bool Request(std::function<void(std::optional<nlohmann::json>)> callback);
};

}  // namespace oak
