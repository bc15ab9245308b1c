#pragma once
// The coin shop: plain coin amounts and coin packages for money, and 10 coins for a rewarded
// advert a few times a day. Each item runs its own purchase; the store manager grants the goods
// before the item's callback shows them.
#include <array>
#include <string>
#include <vector>

#include "data/reward_item_data.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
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
  // The most goods a package adds: six boosters, the area bomb and the heart hours.
  static constexpr int kMaxGoods = 8;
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
  // A package's goods places (icon and count), filled in the package's order; unused ones hide.
  std::vector<engine::Ref<engine::Image>> rewardImages;
  std::vector<engine::Ref<engine::Text>> rewardValues;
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
  // Which page the last coin shop showed, for the purchase reports.
  enum class CoinShopPageExpandedType { Expanded = 0, Unexpanded = 1, ETC = 2 };
  static inline CoinShopPageExpandedType pageExpandedType = CoinShopPageExpandedType::ETC;

  static const std::array<ShopCoinData, 6>& shopCoinData();
  static const ShopCoinPackageData& starterPackageData();
  static const std::array<ShopCoinPackageData, 5>& shopCoinPackageData();

  // Filled by the template. The first page: two packages and a third slot that the starter
  // pack takes while it is on offer, three coin rows and the advert row; the expanded page:
  // all five packages and all six coin rows.
  engine::Ref<engine::GameObject> ObjMainType1;
  engine::Ref<engine::GameObject> ObjMainType2;
  std::vector<engine::Ref<ItemsShopCoin>> shopCoinScriptType1;
  std::vector<engine::Ref<ItemsShopCoin>> shopCoinScriptType2;
  std::vector<engine::Ref<ItemsShopCoin>> shopCoinPackageScriptType1;
  std::vector<engine::Ref<ItemsShopCoin>> shopCoinPackageScriptType2;
  std::vector<engine::Ref<ItemsShopCoin>> starterPacks;
  engine::Ref<ItemsShopCoinByAD> adItem;
  engine::Ref<engine::GameObject> removeAdsNotice;
  PurchaseTypeOfPopup purchaseTypeOfPopup = PurchaseTypeOfPopup::Regual_Coin_Store;
  // The visit's report: "main" from a scene, "popup" from another popup, and the exact route.
  std::string route;
  std::string routeDetail;
  double openRealtime = 0;
  int purchaseCount = 0;
  double purchasePrice = 0;

  void Start() override;
  void OnEventClose() override;
  void OnDestroy() override;
  void FillView();
  // The expand button: the second page, its items scaling in one after another.
  void OnPressGoType2();

 private:
  void OnPurchaseSuccess(int productIndex, double localPrice);
  int handlerToken_ = 0;
  bool visitReported_ = false;
};

}  // namespace oak
