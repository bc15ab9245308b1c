#pragma once
// Asks before a level is left after a move: a heart will be lost, and so will a winning streak
// and the season coins of the level when they are at stake. Its OK is the controller's quit.
#include "engine/core/object.h"
#include "shell/popup.h"

namespace engine {
class Text;
}  // namespace engine

namespace oak {

class PopupGameQuit : public Popup {
 public:
  float tweenValueInTime = 2;
  engine::Ref<engine::GameObject> ObjWinningStreakItem;
  engine::Ref<engine::Text> TextDesc;
  engine::Ref<engine::Text> TextSeasonEventInfo;

  void Start() override;
};

}  // namespace oak
