#pragma once
// The season event's shops: season coins for boosters and unlimited hearts (daily limits per
// row, one free item a day), and three money packs with a 500-coin bonus once all are bought.
// Every exchange, free item and bonus is checked in code at the press and granted with what it
// uses up in one save. Days are keyed with their year.
#include <array>
#include <vector>

#include "data/reward_item_data.h"
#include "engine/core/object.h"
#include "engine/platform/date_time.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "shell/popup.h"
#include "shop/offer_products.h"

namespace oak {

struct SeasonEventShopItemData {
  int id = 0;
  ServerItemIndex item_index = ServerItemIndex::None;
  int item_count = 0;
  int price = 0;
  int exchange_count = 0;
};

class SeasonEventShopItem : public engine::Component {
 public:
  engine::Ref<engine::Image> imageReward;
  engine::Ref<engine::Text> textCount, textPrice, textExchange;
  engine::Ref<engine::GameObject> ObjButtonFree, ObjButtonBuy, ObjButtonSoldOut;
  engine::Ref<engine::Selectable> buttonBuy;
  SeasonEventShopItemData data;
  int id = 0;
  void Fill(const SeasonEventShopItemData& d, int exchangesMade, bool freeAvailable, int seasonCoins);
};

class PopupSeasonEventShop : public Popup {
 public:
  static constexpr const char* KEY_REFRESH_DAY = "SeasonEventShopRefreshDayOfYear";
  static constexpr const char* KEY_BUY_COUNTS = "SeasonEventBuyCountJson";
  static constexpr const char* KEY_FREE_DAY = "LastFreeSeasonEventItemDayOfYear";
  static const std::vector<SeasonEventShopItemData>& defaultItemData();

  engine::Ref<engine::GameObject> itemParent;
  std::vector<engine::Ref<SeasonEventShopItem>> listObjItems;
  std::array<int, 8> listBuyItemCount{};
  engine::DateTime nextDay;
  engine::Ref<engine::GameObject> ObjClaimBonus;
  engine::Ref<engine::Text> TextRemainTime;

  void Start() override;
  void Update() override;
  // Row id 1 to 8; false when nothing was granted.
  bool OnPressBuyItem(int id);
  void OnPressButtonInfo();
  void OnPressButtonPackageSale();
  void RefillRows();
  static bool FreeItemAvailable();

 private:
  void SaveCounts();
  int64_t shownSeconds_ = -1;
};

class SeasonEventPackageItem : public engine::Component {
 public:
  engine::Ref<engine::Text> textName, textSeasonCoin, textCoin, textBooster, textPrice, textPreSalePrice;
  engine::Ref<engine::GameObject> objCoin, objSeasonCoin, ObjSoldOut;
  engine::Ref<engine::Selectable> ButtonBuy;
  SeasonEventPackageData data;
  // The item's artwork signature, made when it is filled (the buy press's detail).
  std::string imageNameHash = "0";
  bool animating = false, animateGetCoin = false, animateGetSeasonEventCoin = false;
  int shownPurchases = 0;

  void Fill(const SeasonEventPackageData& d);
  bool OnEventPressBuy();
  void Update() override;
};

class PopupSeasonEventPackageShop : public Popup {
 public:
  std::array<engine::Ref<SeasonEventPackageItem>, 3> packageItems;
  engine::Ref<engine::Selectable> ButtonSpecialBonus;
  engine::Ref<engine::GameObject> ObjSpecialBonus, ObjSpeicalBonusCoin;
  engine::Ref<engine::Text> TextRemainTime;

  void Open();
  void Update() override;
  bool OnPressSpecialBonus();

 private:
  int64_t shownSeconds_ = -1;
};

class PopupSeasonEventOpenAlarm : public Popup {
 public:
  engine::Ref<engine::Text> TextRemainTime;
  void Update() override;

 private:
  int64_t shownSeconds_ = -1;
};

}  // namespace oak
