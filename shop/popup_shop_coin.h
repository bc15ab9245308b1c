#pragma once
// The coin shop: plain coin amounts and coin packages for money, and 10 coins for a rewarded
// advert a few times a day. Each item runs its own purchase; the store manager grants the goods
// before the item's callback shows them.
#include <array>
#include <string>
#include <vector>

#include "data/reward_item_data.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "shell/popup.h"
#include "shop/iap_manager.h"

namespace oak {

struct ShopCoinData {
  int lid = 0;
  int coin = 0;
  IAPManager::StoreProductType storeProductType = IAPManager::StoreProductType::None;
  int rate = 0;
};

struct ShopCoinPackageData {
  int coinValue = 0;
  int rate = 0;
  std::vector<RewardItemData> listRewardItemDatas;  // the goods besides the coins
  IAPManager::StoreProductType storeProductType = IAPManager::StoreProductType::None;
};

// One buyable item: a coin row or a package. The view references are optional.
class ItemsShopCoin : public engine::Component {
 public:
  engine::Ref<engine::Text> textPrice;
  engine::Ref<engine::Text> textDiscount;
  engine::Ref<engine::Text> textCoin;
  engine::Ref<engine::Selectable> buttonPurchase;
  ShopCoinData shopCoinData;
  ShopCoinPackageData coinPackageData;
  bool isPackage = false;
  std::string imageNameHash = "0";
  // Shown after a purchase granted its goods (the coin fly); count of such shows for tests.
  int shownPurchases = 0;

  void SetData(const ShopCoinData& data);
  void SetData(const ShopCoinPackageData& data);
  // False when the store refused to start the purchase.
  bool OnPressPurchaseButton();
  IAPManager::StoreProductType Product() const {
    return isPackage ? coinPackageData.storeProductType : shopCoinData.storeProductType;
  }

 private:
  void FillPrice(int rate);
  void OnPurchased(const IAPManager::PurchaseEventArgs& e);
};

class ItemsShopCoinByAD : public engine::Component {
 public:
  static constexpr int RewardCoinCount = 10;
  engine::Ref<engine::Text> textRemain;
  engine::Ref<engine::Text> textCoin;

  void Start() override;
  void Refresh();
  // The daily allowance is checked here, at the press, and again when the advert rewards.
  bool OnPressViewAD();
};

class PopupShopCoin : public Popup {
 public:
  static const std::array<ShopCoinData, 6>& shopCoinData();
  static const ShopCoinPackageData& starterPackageData();
  static const std::array<ShopCoinPackageData, 5>& shopCoinPackageData();

  std::vector<engine::Ref<ItemsShopCoin>> items;  // filled by the template
  engine::Ref<ItemsShopCoinByAD> adItem;
  int purchaseCount = 0;
  double purchasePrice = 0;

  void Start() override;
  void OnEventClose() override;
  void OnDestroy() override;
  // Fills every item of the template: packages first, then coin rows.
  void FillView();

 private:
  void OnPurchaseSuccess(int productIndex, double localPrice);
  int handlerToken_ = 0;
};

}  // namespace oak
