#pragma once
// One reward: an item and its count (hours for UnlimitHeartHour, minutes for UnlimitHeartMinute).
#include "data/server_item_index.h"

namespace oak {

struct RewardItemData {
  ServerItemIndex item_index = ServerItemIndex::None;
  int value = 0;

  RewardItemData() = default;
  RewardItemData(ServerItemIndex itemIndex, int value_) : item_index(itemIndex), value(value_) {}
  bool operator==(const RewardItemData&) const = default;
};

}  // namespace oak
