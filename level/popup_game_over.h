#pragma once
// The game-over popup and its two follow-ups made from the same class: the plain popup offers
// five more moves for coins, the winning-streak warning and the rewarded-advert offer (three
// moves, once a game) come when the player closes it, before the level's give-up handling. The
// goals still open are listed, one row each, in the order the HUD shows them.
//
// A board lost to the shuffle limit has no move to play: the popup then offers no continue.
#include <string>

#include "data/game_enums.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "shell/popup.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace oak {

class CollectBlockByGameOver : public engine::Component {
 public:
  CollectBlockType collectType = CollectBlockType::Null;
  engine::Ref<engine::Image> ImageTarget;
  engine::Ref<engine::GameObject> ObjCheck;
  engine::Ref<engine::Text> TextTargetCount;
  engine::Ref<engine::Text> TextTreasureHeader;
  engine::Ref<engine::Text> TextTreasureFooter;

  void SetData(CollectBlockType type, int remainCount, int targetCount, const std::string& sprite);
  // "<remaining in red> /<goal>"; the tick instead once the goal is met.
  void UpdateTargetCount(int remainCount, int targetCount);
  void SetDataForTreasure(int remainCount, int targetCount);
};

class PopupGameOver : public Popup {
 public:
  // The template of one goal row (a CollectBlockByGameOver).
  std::string PrefabCollect = "CollectBlockByGameOver";
  engine::Ref<engine::GameObject> TargetList;
  engine::Ref<engine::Text> TextCostValue;
  engine::Ref<engine::GameObject> ObjHeartRefillChance;
  bool isHeartRefillChance = false;
  engine::Ref<engine::Text> TextSeasonEventInfo;
  engine::Ref<engine::GameObject> ObjContinueButton;
  engine::Ref<engine::Text> TextTitle;
  engine::Ref<engine::Text> TextDesc;
  bool buyMove = false;
  int closeButtonPressCount = 0;

  void Start() override;
  void OnDestroy() override;
  // The coin continue.
  void OnEventOK() override;
  void OnPressAD();
  void OnEventClose() override;
  void OpenOneMoreDescription();
  void OnPressHeartRefillChance() {}

  // The rows made for the goals still open (read by tests).
  int RowCount() const { return rowCount_; }
  // The popup offers a continue (not after the shuffle limit).
  bool OffersContinue() const;

 private:
  int rowCount_ = 0;
};

}  // namespace oak
