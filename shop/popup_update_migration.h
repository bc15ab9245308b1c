#pragma once
// The update reward: the candy packs an earlier version's player holds become coins, with an
// hour of unlimited hearts. Granted once, whichever of OK, close or the back key ends the popup.
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

class PopupUpdateMigration : public Popup {
 public:
  int rewardCoinCount = 0;
  engine::Ref<engine::Text> coinReward;

  static int RewardCoins(int candyPacks);
  // The lobby's check on each visit: a first install is marked received; true when the popup
  // is due.
  static bool ShouldOpen();

  void Start() override;
  void OnEventOK() override;
  void OnEventClose() override;

 private:
  void Grant();
};

}  // namespace oak
