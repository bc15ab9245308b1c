#pragma once
// The anniversary event: a seven-day calendar of daily gifts and a prize wheel spun with a
// ticket, or for 50 coins without one. A spin pays, draws its prize and grants it in one save at
// the press; the wheel's turning only shows the prize already granted, so a kill mid-spin
// loses neither the ticket nor the prize. Claims are checked in code at the press.
#include <array>
#include <vector>

#include "data/reward_item_data.h"
#include "engine/audio/sound_handle.h"
#include "engine/core/object.h"
#include "engine/platform/date_time.h"
#include "engine/task/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

class Popup1stHappyAnniversaryDailyBonus : public Popup {
 public:
  engine::Ref<engine::Text> TextRemainTime;
  std::vector<engine::Ref<engine::GameObject>> ObjDailyRewardItems;  // children "ClaimCover", "TodayCover"
  engine::Ref<engine::GameObject> Obj1stBoxInfo, Obj2ndBoxInfo;
  static const std::vector<std::vector<RewardItemData>>& listRewardItemDatas();
  bool taken = false;

  void Start() override;
  void Update() override;
  // Takes today's gift (once; only when one is due) and closes.
  void OnEventOK() override;
  void OnPress1stBoxInfo();
  void OnPress2ndBoxInfo();

 private:
  void AfterRewardPopup();
  int64_t shownSeconds_ = -1;
};

class Popup1stHappyAnniversarySpin : public Popup {
 public:
  static constexpr int MaxItem = 8;
  static constexpr int RetryCoinCount = 50;
  struct dailySpinItemData {
    ServerItemIndex rewardIndex;
    int rewardCount;
    int prob;
  };
  static const std::array<dailySpinItemData, MaxItem>& itemData();

  float duration = 5;
  int numOfRotation = 10;
  bool enableButton = true;
  int selectedRewardItemDataIndex = -1;
  bool spinByCoin = false;
  int beforeCoin = 0;
  engine::DateTime nextDay;
  // Whether the calendar opened by itself before (for the report of the prize).
  bool fromAutomaticCalendar = false;

  std::array<engine::Ref<engine::GameObject>, 2> ObjsSpinButton;  // ticket, coins
  engine::Ref<engine::GameObject> rouletteBody, selectBar, objCloseButton;
  engine::Ref<engine::Text> textCoinPrice, textTicket, textEventTime, textClearRewardTime, textClearCount;
  engine::Ref<engine::GameObject> SliderGameClearCount;  // its width shows the count of 20
  std::array<engine::Ref<engine::GameObject>, 3> ObjsGameClearReward;
  // The ratchet that loops while the wheel warms up, and the music the wheel's own replaced.
  static constexpr const char* kLoopSound = "MG_Lobby_wheel_loop";
  static constexpr const char* kEventMusic = "HappyAnniversaryEvent";
  engine::SoundHandle loopSound;
  std::string prevSoundConnection;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // False when nothing was spun (a spin running, or no ticket and too few coins: the coin shop).
  bool OnPressSpin();
  // False when the reward is not claimable now.
  bool OnPressClaimGameClearReward(int rewardIndex);
  void OnPressTutorial();
  void OnEventClose() override;
  void RefreshSpinButtons();
  void RefreshClearRewards();
  // The wheel's angle now (degrees), for tests and pictures.
  float WheelAngle() const;

 private:
  static engine::Task<> SpinShow(engine::Ref<Popup1stHappyAnniversarySpin> self, int slot, int ticketsBefore);
  engine::Tween tweenBody, tweenSelectBar;
  int64_t shownSeconds_ = -1;
};

}  // namespace oak
