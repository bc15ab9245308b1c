#pragma once
// Boosters for coins: the in-game item store (a pack of three of an in-game booster, during a
// level) and the pre-game booster purchase (three of a booster, from the level-start popup).
// The boosters are credited and saved in the same write that takes the coins; the HUD's flight
// only shows them.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "data/booster_type.h"
#include "data/server_item_index.h"
#include "engine/core/hook.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

struct InGameStoreItem {
  BoosterType booster;
  ServerItemIndex iid;
  int normal_cnt;
  int normal_price;
  const char* titleKey;
  const char* descKey;
  int spawnEffect;  // SpawnStringEffectType of the purchase effect
};

// The store's row of an in-game booster (0 to 4), or none.
std::optional<InGameStoreItem> InGameStoreRow(BoosterType t);

// Takes `price` coins and adds `count` of the booster in one save. False (nothing changed) when
// the coins do not suffice or the stock would pass its maximum.
bool BuyBoosterWithCoins(BoosterType t, int count, int price, const std::string& at);

class PopupInGameItemStoreNew : public Popup {
 public:
  enum class BuyResult { Bought, NoRow, TooFewCoins, Refused };

  BoosterType buyBoosterType = BoosterType::Hammer;
  std::optional<InGameStoreItem> itemData;
  engine::Ref<engine::Text> textTitle, textDesc, textCount, textPrice;
  engine::Ref<engine::Image> itemImage;
  // Shows the purchase flight onto the booster's HUD button (the HUD installs it).
  static inline engine::Hook<void(int spawnEffect, BoosterType booster, int count)> showPurchasedBooster{
      "PopupInGameItemStoreNew::showPurchasedBooster"};

  void Open(BoosterType boosterType);
  BuyResult OnPressBuyItem();
  void OnEventClose() override;
};

class PopupPurchaseBooster : public Popup {
 public:
  static constexpr int boosterCosts[8] = {190, 0, 90, 290, 290, 190, 90, 150};
  static constexpr const char* titleKeys[8] = {"POPUP_BOOSTER_STORE_HAMMER_TITLE",
                                               "POPUP_BOOSTER_STORE_CANDYPACK_TITLE",
                                               "POPUP_BOOSTER_STORE_PINWHEEL_TITLE",
                                               "POPUP_BOOSTER_STORE_HBOMB_TITLE",
                                               "POPUP_BOOSTER_STORE_VBOMB_TITLE",
                                               "ITEM_TITLE_RAINBOW",
                                               "ITEM_TITLE_ROCKETS",
                                               "ITEM_TITLE_BOMBS"};
  static constexpr const char* contentKeys[8] = {
      "POPUP_BOOSTER_STORE_HAMMER_DESC",  "POPUP_BOOSTER_STORE_CANDYPACK_DESC", "POPUP_BOOSTER_STORE_PINWHEEL_DESC",
      "POPUP_BOOSTER_STORE_HBOMB_DESC",   "POPUP_BOOSTER_STORE_VBOMB_DESC",     "POPUP_BOOSTER_STORE_RAINBOW_DESC",
      "POPUP_BOOSTER_STORE_ROCKETS_DESC", "POPUP_BOOSTER_STORE_BOMBS_DESC"};

  BoosterType boosterType = BoosterType::Hammer;
  std::function<void(bool bought)> closeCallback;
  engine::Ref<engine::Text> textCost, textTitle, textContent;
  // The booster's picture, one sprite per booster type (the template's).
  engine::Ref<engine::Image> boosterIcon;
  std::array<std::string, 8> boosterSprites;

  void Open(BoosterType type, std::function<void(bool)> callback);
  bool OnEventBuy();
  void OnEventClose() override;

 private:
  void Finish(bool bought);
};

}  // namespace oak
