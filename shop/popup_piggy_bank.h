#pragma once
// The piggy bank: coins collected by cleared levels, broken for money once full. The store
// manager grants the collected coins and moves the bank to its next step in the purchase's save;
// the popup shows the coins flying out and closes. A bank that is not full cannot be bought:
// checked at the press, not only by the button.
#include <array>

#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "shell/popup.h"
#include "shop/iap_manager.h"

namespace oak {

class PlayerDataManager;

class PopupPiggyBank : public Popup {
 public:
  engine::Ref<engine::GameObject> ObjPiggyBankNormal, ObjPiggyBankFull, ObjSaleTag;
  engine::Ref<engine::Selectable> ButtonBuy;
  engine::Ref<engine::Text> TextJewelCount, TextDesc, TextPrice, TextSaleRate;
  IAPManager::StoreProductType currentStoreProductType = IAPManager::StoreProductType::PiggyBankStep1;
  int shownPurchases = 0;

  void Start() override;
  void Refresh();
  bool OnPressButtonBuy();
  void OnPressPiggyBankInfo();

 private:
  int collectedAtBuy_ = 0;
};

// The steps shown one after the other with arrows between them; the piggy bank's info (three
// steps) and the season event's (two).
class PopupStepsInfo : public Popup {
 public:
  std::vector<engine::Ref<engine::GameObject>> ObjSteps;
  std::vector<engine::Ref<engine::GameObject>> ObjArrows;
  void Start() override;

 private:
  static engine::Task<> Play(engine::Ref<PopupStepsInfo> self);
};

// One cleared level's filling, when the bank is on: the coins put in (saved), and the lobby
// asked to open the bank the first time a clear finds it not full and the first time one finds
// it full. Returns the coins added.
int FillPiggyBankOnClear(PlayerDataManager& pd);

}  // namespace oak
