#pragma once
// One step of the series pack: free or paid, an optional gift box, its items and the box's.
#include <vector>

#include "data/reward_item_data.h"
#include "shop/iap_manager.h"

namespace oak {

struct SeriesPackData {
  int free = 0;
  int boxId = 0;
  std::vector<RewardItemData> itemData;
  std::vector<RewardItemData> itemDataInBox;
  IAPManager::StoreProductType storeProductType = IAPManager::StoreProductType::None;

  SeriesPackData() = default;
  SeriesPackData(int free_, int boxId_, std::vector<RewardItemData> items, std::vector<RewardItemData> inBox,
                 IAPManager::StoreProductType product)
      : free(free_),
        boxId(boxId_),
        itemData(std::move(items)),
        itemDataInBox(std::move(inBox)),
        storeProductType(product) {}
};

}  // namespace oak
