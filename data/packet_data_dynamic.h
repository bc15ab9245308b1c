#pragma once
// The dynamic-balancing rows: moves taken away after a run of wins (dynamic_suc) and given after
// failures (dynamic_try). `array` holds the row's values joined by ","; `values` is read from it.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace oak {

struct PacketDataDynamicSuc {
  int step = 0;
  int suc_1 = 0, suc_2 = 0, suc_3 = 0, suc_4 = 0, suc_5 = 0, suc_6 = 0, suc_7 = 0, suc_8 = 0, suc_9 = 0, suc_10 = 0;
  std::string array;
  std::vector<int> values;

  bool operator==(const PacketDataDynamicSuc&) const = default;
};

struct PacketDataDynamicTry {
  int step = 0;
  int try_1 = 0, try_2 = 0, try_3 = 0, try_4 = 0, try_5 = 0, try_6 = 0, try_7 = 0, try_8 = 0, try_9 = 0, try_10 = 0;
  std::string array;
  std::vector<int> values;

  bool operator==(const PacketDataDynamicTry&) const = default;
};

// `array` split at "," with each piece read as an integer (an unreadable piece gives 0).
std::vector<int> SplitBalancingValues(const std::string& array);

bool FromJson(const nlohmann::json& j, PacketDataDynamicSuc& out);
bool FromJson(const nlohmann::json& j, PacketDataDynamicTry& out);
nlohmann::ordered_json ToJson(const PacketDataDynamicSuc& r);
nlohmann::ordered_json ToJson(const PacketDataDynamicTry& r);

}  // namespace oak
