#pragma once
// The one-product offers: the special offers (12-hour slots), the starter pack, the big sale,
// the don't-give-up pack after a lost level and the event-episode coin pack. Each fills its
// price from the store and buys through the store manager, which grants the bundle and records
// the offer as bought in the purchase's own save; the popup's success step only shows the coins
// flying and closes when they land.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "shell/popup.h"
#include "shop/iap_manager.h"

namespace oak {

class PopupSpecialOffer : public Popup {
 public:
  int specialOfferIndex = 0;
  IAPManager::StoreProductType storeProductType = IAPManager::StoreProductType::SpecialOffer1;
  engine::Ref<engine::GameObject> objMainChar;
  std::function<void()> ActionCloseEvent;
  engine::Ref<engine::Text> textPrice, textPreSalePrice, textRemainTime, textSaleRate, textTitle;
  engine::Ref<engine::Image> imageTitleBG, imageTimerBG;
  engine::Ref<engine::GameObject> posChar1, posChar2;
  std::vector<engine::Ref<engine::GameObject>> ObjRewardItems;
  int shownPurchases = 0;

  // Index 0 to 3; another is refused (logged) and nothing opens.
  bool Open(int index);
  void Start() override;
  void Update() override;
  bool OnPressButtonBuy();
  void OnEventClose() override;

 private:
  void OnPurchased();
  bool closeActionRun_ = false;
  int64_t shownSeconds_ = -1;  // the remaining time is written when its second changes
};

class PopupStarterPack : public Popup {
 public:
  engine::Ref<engine::Text> textPrice;
  engine::Ref<engine::GameObject> coinTransform;
  engine::Ref<engine::GameObject> removeAdsNotice;
  std::function<void()> ActionCloseEvent;
  int shownPurchases = 0;

  void Start() override;
  bool OnPressButtonBuy();
  void OnEventClose() override;

 private:
  bool closeActionRun_ = false;
};

class PopupBigSalePackage : public Popup {
 public:
  std::array<engine::Ref<engine::Text>, 2> textPrice, textPreSalePrice;
  // Each pack's reward counts in its rewards' order; the first is where its coins fly from.
  std::array<std::vector<engine::Ref<engine::Text>>, 2> textRewardCounts;
  std::array<engine::Ref<engine::GameObject>, 2> rootNodePacks;
  engine::Ref<engine::Text> textRemainTime;
  IAPManager::StoreProductType currentStoreProductType = IAPManager::StoreProductType::BigSalePack1;
  std::function<void()> ActionCloseEvent;
  int shownPurchases = 0;

  void Start() override;
  void Update() override;
  bool OnPressButtonBuyPack1() { return Buy(1); }
  bool OnPressButtonBuyPack2() { return Buy(2); }
  void OnEventClose() override;

 private:
  bool Buy(int pack);
  bool closeActionRun_ = false;
  int64_t shownSeconds_ = -1;
};

// Opened by the level flow after a lost level's game-over popup: its OK action continues the
// level with five more moves, its close action loses it. Once bought, every way out is the OK.
class PopupDontGiveUp : public Popup {
 public:
  engine::Ref<engine::Text> textPrice;
  engine::Ref<engine::GameObject> coinTransform;
  engine::Ref<engine::GameObject> removeAdsNotice;
  bool isBuy = false;
  std::function<void(bool)> ActionCloseEvent;

  void Start() override;
  bool OnPressButtonBuy();
  void OnEventClose() override;

 private:
  void Finish();
  bool finished_ = false;
};

class PopupEventEpisodeCoinPack : public Popup {
 public:
  engine::Ref<engine::Text> textPrice, textPreSalePrice, textSoftCoin;
  engine::Ref<engine::GameObject> SoftCoinPosition;
  bool isBuyed = false;

  void Start() override;
  bool OnEventPressBuy();
  // After a purchase it closes; before one it asks whether to leave the offer.
  void OnEventClose() override;
  void CloseWithoutAsking() { Popup::OnEventClose(); }
};

}  // namespace oak
