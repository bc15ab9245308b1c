#pragma once
// The goal message popups: a message panel slides up from below, is held in view and slides
// away; a tap during the hold sends it away early. The start variant lists the level's goals
// and, for a struggling player on a late level, offers three moves for a rewarded advert; the
// clear variant is the message alone. The short tutorial popup shows the picture and text of a
// level's tutorial until the player closes it.
#include <string>
#include <vector>

#include "data/game_enums.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "shell/popup.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace oak {

class CollectBlockOnlyIcon : public engine::Component {
 public:
  engine::Ref<engine::Image> ImageTarget;
  void SetData(CollectBlockType collectType, const std::string& sprite);
};

class PopupGameMessage : public Popup {
 public:
  engine::Ref<engine::GameObject> ObjectMainView;
  engine::Ref<engine::Text> TextMessage;
  engine::Ref<engine::RectTransform> BGRectTransform;
  engine::TaskHandle CoroutineShowTween;
  float fromY = 0;
  bool isShowing = false;
  bool stopShowDelay = false;
  bool tweenIsOver = false;
  engine::Vector2 resizePosMax{}, resizePosMin{};
  float tweenValueInTime = 2;
  float tweenValueOutTime = 1.4f;
  float tweenValueShowingTime = 2;

  void Start() override;
  void SoundPlayShow() override {}
  void SoundPlayHide() override {}
  void OnEventClose() override;

 protected:
  static engine::Task<> ShowTween(engine::Ref<PopupGameMessage> self);
  static engine::Task<> HideTween(engine::Ref<PopupGameMessage> self);
  void StartHide();
};

class PopupGameMessageClear : public PopupGameMessage {};

class PopupGameMessageStart : public PopupGameMessage {
 public:
  std::string PrefabCollect = "CollectBlockOnlyIcon";
  engine::Ref<engine::GameObject> TargetList;
  engine::Ref<engine::Text> TextTreasureCountForDailyBonusLevel;
  engine::Ref<engine::GameObject> ObjAddMoveCountByAD;
  // The player watched the advert: the first board turn grants three moves.
  static inline bool GetMoveCountByAD = false;

  void Start() override;
  void OnPressButtonAddMoveCountByAD();
  // Whether the advert button is offered to the player now.
  static bool OffersAdvert();
};

class PopupLiteTutorial : public Popup {
 public:
  std::vector<engine::Ref<engine::GameObject>> ObjTutorailGroups;
  engine::Ref<engine::Text> TextTutorialTitle;
  engine::Ref<engine::Text> TextTutorialDesc;

  void Open(int tutorialIndex);
};

}  // namespace oak
