#pragma once
// The level clear popup: the board is taken away, the level's soft coins (500 and 5 a move left,
// at most 250) and the season coins it earned are granted, and shown arriving from the HUD; a
// rewarded advert doubles half of them, the next button opens the next level's start popup, and
// a tap on the backdrop speeds the show up.
//
// Every reward is granted and saved before its coins are shown flying and counting: a show cut
// short by closing, the back key or a crash loses nothing and grants nothing twice.
#include <array>
#include <string>

#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/tween/tween.h"
#include "shell/popup.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace oak {

class PopupGameClear : public Popup {
 public:
  static constexpr int kBaseCoins = 500;

  engine::Ref<engine::Image> ImageBG;
  engine::Ref<engine::Text> TextGetCoin;
  engine::Ref<engine::GameObject> ObjGroupCoin;
  engine::Ref<engine::GameObject> ObjGroupMainView;
  engine::Ref<engine::GameObject> ObjTextAnimator;
  engine::Ref<engine::GameObject> PosCharLeft;
  engine::Ref<engine::GameObject> PosCharRight;
  engine::Ref<engine::GameObject> ObjParentCoin;
  engine::Ref<engine::GameObject> PositionToCoin;
  engine::Ref<engine::GameObject> ObjViewRewardedAd;
  engine::Ref<engine::GameObject> TweenAnimationButtonNext;
  engine::Ref<engine::GameObject> ObjButtonGroup;
  engine::Ref<engine::GameObject> ObjGroupPiggyBank;
  engine::Ref<engine::GameObject> ObjGroupSeasonEventCoin;
  engine::Ref<engine::Text> TextSeasonEventCoin;
  engine::Ref<engine::Text> TextScore;
  // The three stars on the ribbon; those this clear earned are lit.
  std::array<engine::Ref<engine::Image>, 3> ImageStars;
  engine::Ref<engine::GameObject> ObjMainChar1;
  engine::Ref<engine::GameObject> ObjMainChar2;
  // The soft coins granted so far (the advert's bonus is half of it).
  int earnedSoftCoin = 0;
  bool timeSkip = false;
  engine::Tween tweenerTimeSkip;
  bool doingPiggyBankEffect = false;
  // The piggy bank, shown first while the piggy bank is on: the normal or the full bank, its
  // count, where its jewels land, and each bank's animator ("PiggyBank", "PiggyBank_Full").
  engine::Ref<engine::GameObject> ObjPiggyBankNormal;
  engine::Ref<engine::GameObject> ObjPiggyBankFull;
  engine::Ref<engine::Text> TextPiggyBankJewel;
  engine::Ref<engine::GameObject> PositionPiggyBankToJewel;
  engine::Ref<engine::GameObject> ObjParentPiggyBank;
  engine::Ref<engine::Animator> AnimatorPiggyBankNormal;
  engine::Ref<engine::Animator> AnimatorPiggyBankFull;
  static constexpr const char* kPiggyBankController = "PiggyBankClear";
  // Jewels that fly into the bank.
  static constexpr int kPiggyBankJewelsShown = 4;

  // 10 coins a move left, at most 250 (from 25 moves on).
  static int MoveBonus(int movesLeft);
  // Coins that fly for an amount: 1 below 100, else amount / 100, at most 6.
  static int getEffectCount(int amount);
  static int jewelCountForPiggyBank(int piggyBankStep);

  void Start() override;
  void OnDestroy() override;
  void OnPressAD();
  void OnPressNextLevel();
  void OnPressBackPanel();
  void OnBackKeyDisabled() override;
  void OnEventClose() override;

  // Read by tests: the coins the show has counted up to so far.
  int ShownCoins() const { return shownCoins_; }
  bool RewardGranted() const { return rewardGranted_; }
  bool AdRewardGranted() const { return adRewardGranted_; }
  // The coins this clear put into the piggy bank (saved with the level's reward).
  int PiggyBankAdded() const { return piggyAdded_; }
  // The bank was already full when this clear came.
  bool PiggyBankWasFull() const { return piggyWasFull_; }

 private:
  void GrantReward();
  static engine::Task<> RewardShow(engine::Ref<PopupGameClear> self, int bonus, int seasonCoins);
  static engine::Task<> AdShow(engine::Ref<PopupGameClear> self, int start, int half);
  // Counts the coin text from one value to another.
  void CountCoins(int from, int to, float duration, float delay);
  // Viewport point (0..1) of an object of the HUD.
  static engine::Vector3 HudViewport(bool movesCounter);
  void FlyCoins(int count, bool fromMoves, float jump);
  // The piggy bank's part of the show, before the coins: its jewels flying in from the HUD and
  // its count rising, or the full bank ringing.
  static engine::Task<> PiggyBankShow(engine::Ref<PopupGameClear> self);
  static engine::Task<> Show(engine::Ref<PopupGameClear> self, bool piggyBank, int bonus, int seasonCoins);
  void PiggyBankJewelsLanded();

  int shownCoins_ = 0;
  int seasonCoins_ = 0;
  int piggyAdded_ = 0;
  int piggyAfter_ = 0;
  bool piggyWasFull_ = false;
  bool piggyOn_ = false;
  bool piggyLanded_ = false;
  bool rewardGranted_ = false;
  bool adRewardGranted_ = false;
};

}  // namespace oak
