#pragma once
// The goods of the offer products and what their purchase records, for the store manager's
// grant: the goods and the record reach the save in the same write as the transaction's id,
// so a redelivered transaction grants nothing and a kill in between loses nothing.
#include <functional>
#include <optional>
#include <vector>

#include "data/item_earned_by.h"
#include "data/reward_item_data.h"
#include "shop/iap_manager.h"

namespace oak {

class PlayerDataManager;

struct OfferGoods {
  std::vector<RewardItemData> items;
  ItemEarnedBy earnedBy = ItemEarnedBy::Package_Product;
  // Coins of the starter pack and the don't-give-up pack count as bought with money.
  std::optional<ItemEarnedBy> coinEarnedBy;
  bool atCurrentLevel = false;  // else the level -1
  // What the purchase records besides the goods (the offer taken, the step moved on).
  std::function<void(PlayerDataManager&)> record;
};

// The goods of an offer product as the player data stands; none for the coin products.
std::optional<OfferGoods> OfferPurchaseGoods(IAPManager::StoreProductType product, const PlayerDataManager& pd);

// The fixed bundles, for the popups that show them.
struct SpecialOfferData {
  int charNo = 1;
  std::vector<RewardItemData> rewardData;
  int saleRate = 0;
  uint32_t colorTitleBG = 0;  // RGBA
  uint32_t colorTimerBG = 0;
};
const std::vector<SpecialOfferData>& SpecialOfferTable();
const std::vector<RewardItemData>& BigSalePackRewards(int pack);  // pack 1 or 2
const std::vector<RewardItemData>& DontGiveUpItems();             // besides its 150 coins
constexpr int kDontGiveUpCoins = 150;
constexpr int kEventCoinPackSoftCoins = 5000;
struct SeasonEventPackageData {
  int index = 0;
  IAPManager::StoreProductType storeProductType = IAPManager::StoreProductType::None;
  const char* packLocalizingKeyName = "";
  int saleRate = 0;
  std::vector<RewardItemData> rewardData;  // Coin, SeasonEventCoin, Hammer, CandyPack, VBomb
};
const std::vector<SeasonEventPackageData>& SeasonEventPackTable();
// The series-pack step (from 1) a product sells, or 0.
int SeriesPackStepOfProduct(IAPManager::StoreProductType product);

// Writes everything between its making and its end in one save of both stores.
class SaveBatch {
 public:
  SaveBatch();
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;
};

}  // namespace oak
