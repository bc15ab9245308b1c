#pragma once
// The series pack: the next three steps not yet taken, of which only the first can be taken.
// Taking a step records it and grants its rewards in one save (a free step here, a paid one
// in the store manager's purchase) before the reward popup shows them; the taken item is
// locked at once, so a second tap while it scales out grants and charges nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/series_pack_data.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

class PopupSeriesPack;

class ItemsSeriesPack : public engine::Component {
 public:
  engine::Ref<engine::Image> ImageBG;
  engine::Ref<engine::GameObject> rewardParent;  // reward objects are made under it
  engine::Ref<engine::Text> TextPrice;
  engine::Ref<engine::GameObject> ObjBuyButtonLock;
  engine::Ref<engine::GameObject> objInfoInBox;
  bool isLock = true;
  bool taken = false;  // taken and on its way out
  SeriesPackData data;
  int ProductIndex = 0;
  engine::Ref<PopupSeriesPack> popupData;

  void SetItem(PopupSeriesPack* popup, int index, int productIndex, const SeriesPackData& data);
  bool OnPressBuy();
  void OnPressBoxInfo();
  void RefreshBuyButton(int newIndex);
  // Reward objects shown (the leading coins, the box, each other item), for tests.
  int rewardObjects = 0;
};

class PopupSeriesPack : public Popup {
 public:
  engine::Ref<engine::Text> TextRemainTime;
  engine::Ref<engine::GameObject> itemParent;
  std::vector<engine::Ref<ItemsSeriesPack>> listObjItems;
  int buyingProductIndex = 0;

  void Start() override;
  void Update() override;
  // Takes a step: only the first shown, unlocked, not taken one; false otherwise.
  bool OnPressButtonBuy(int productIndex);
  // The reward popup of step `step` closed: its item goes, the next step comes in.
  void OnCloseRewardPopup(int step);
  void BuildItems();

 private:
  ItemsSeriesPack* MakeItem(int position, int step);
  void OnStepTaken(int step);
  int64_t shownSeconds_ = -2;
};

}  // namespace oak
