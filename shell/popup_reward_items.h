#pragma once
// The reward popup: up to twelve granted items in two rows of six, each an icon with its count
// under it, a claim button, and a panel for a message from customer support. The rewards are
// granted before it opens; it only shows them.
#include <array>
#include <string>
#include <vector>

#include "data/reward_item_data.h"
#include "data/server_item_index.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

class ItemRewardView : public engine::Component {
 public:
  engine::Ref<engine::Image> rewardIcon;
  engine::Ref<engine::Text> rewardCount;
};

class PopupRewardItems : public Popup {
 public:
  static constexpr int kSlots = 12;
  static constexpr int kRowSlots = 6;

  engine::Ref<engine::GameObject> group1;
  engine::Ref<engine::GameObject> group2;
  std::array<engine::Ref<ItemRewardView>, kSlots> rewardItemViews;
  engine::Ref<engine::GameObject> ObjUserCSRewardPanel;
  engine::Ref<engine::Text> TextUserCSRewardMessage;
  std::array<ServerItemIndex, kSlots> rewardItemIndex{};
  std::array<int, kSlots> rewardCount{};

  // Spreads the rewards over the rows: 1 to 4 in the first row, more split so the first row
  // holds the larger half; only the first twelve are shown.
  void Open(const std::vector<RewardItemData>& data);
  // One item in slot 0, the other slots emptied.
  void Open(ServerItemIndex itemIndex, int value);
  // One item in slot 0 with a support message; the other slots keep what they hold.
  void OpenUserCSReward(ServerItemIndex itemIndex, int value, const std::string& csRewardMessage);
  void OnPressClaim() { OnEventClose(); }
  void OnEventClose() override;
  // Shows the slots that hold an item (icon and count), the second row when slot 6 does.
  void UpdateGrid();

  // The start step: its own sound, the currency bar over the popup, the fireworks, and a fly
  // effect for each coin and soft-coin slot.
  void Start() override;
};

}  // namespace oak
