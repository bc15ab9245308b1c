#pragma once
// The heart shop: all hearts for 90 coins, or one heart for a rewarded advert (five a day).
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

class PopupShopHeart : public Popup {
 public:
  enum class BuyResult { Bought, TooFewCoins, HeartsFull };

  int itemPrice = 90;
  bool isBuyed = false;
  engine::Ref<engine::Text> textHeart;
  engine::Ref<engine::Text> textTime;
  engine::Ref<engine::Text> textPrice;
  engine::Ref<engine::GameObject> ObjViewRewardedAd;

  void Start() override;
  void Update() override;
  void OnEventClose() override;

  // Full hearts refuse the buy: 90 coins would buy nothing.
  BuyResult OnPressBuyItem();
  bool OnPressViewRewardedAd();
};

}  // namespace oak
