#pragma once
// The level start popup: the level number, its goals, the pre-game boosters, the winning-streak
// box while that event runs, a season-event note and the play button. Play spends nothing: it
// checks for a heart, loads the level and reports its start (a heart is taken only when a level
// is lost or left after a move). Opened from the lobby and from the clear popup's next button.
#include <array>
#include <string>

#include "analytics/ad_accessed_by.h"
#include "engine/core/object.h"
#include "shell/popup.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace oak {

class PreBoosterToggle;

class PopupGameStart : public Popup {
 public:
  // The template of one goal icon (an InGameUICollectBlock).
  std::string PrefabCollect = "PopupGameStartCollect";
  engine::Ref<engine::Text> TextLevel;
  engine::Ref<engine::GameObject> PosCharRight;
  engine::Ref<engine::GameObject> TargetList;
  engine::Ref<engine::GameObject> ObjMainChar2;
  engine::Ref<engine::GameObject> ObjWinningStreak;
  std::array<engine::Ref<engine::GameObject>, 3> ObjWinningStreakRewardItems;
  std::array<engine::Ref<engine::GameObject>, 3> ObjWinningStreakItemsInBoxImages;
  // Plays "Clear" (the streak grew) or "Fail" (it was just lost) as the box slides in.
  engine::Ref<engine::Animator> AnimatorWinningStreak;
  static constexpr const char* kStreakBoxController = "WinningStreakBox";
  // The trigger the streak box's animator was given ("Clear", "Fail" or none).
  std::string winningStreakTrigger;
  engine::Ref<engine::Text> TextSeasonEventInfo;
  engine::Ref<engine::GameObject> preBoosterTutorialDim;
  engine::Ref<engine::GameObject> preBoosterTutorialSpeech;
  engine::Ref<engine::GameObject> preBoosterTutorialTouchBlock;
  std::array<engine::Ref<PreBoosterToggle>, 3> preBoosters;
  int nStartLevel = 0;

  // The streak count when the player last pressed play.
  static inline int prevWinningStreakCount = 0;
  static inline AdAccessedBy accessedBy = AdAccessedBy::Levelball_from_Lobby;
  // Levels started by a play press (read by tests and the bench).
  static inline int playPresses = 0;

  // BaseOpen, then the level's number in the title.
  void Open(int level);
  void Start() override;
  void OnEnable() override;
  void OnEventButtonGamePlay(bool forceStart);
  void OnPressWinningStreakInfo();
  void OnEventTutorialClose();
  void OnPressAD() {}
  void OnEventClose() override;
  void OnEventOK() override { OnEventButtonGamePlay(false); }

  // The level flow once the popup has closed: the level made and entered (from the lobby
  // through the loading scene, from the game scene by reloading it).
  static void PlayLevel(int level);
};

}  // namespace oak
