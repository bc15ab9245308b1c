#pragma once
// The editor's top bar: the episode and level choice over the level caches, the level's header
// settings (goal target, moves, star scores), saving and new 45-level episodes, copy and paste
// of a level and the test play. With an editor server set, saving and loading go to it as
// chains of requests (each sent from the reply of the one before); without one the built-in
// level files are read and written (editor/editor_level_files.h).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/game_enums.h"
#include "engine/core/component.h"
#include "shell/mono_singleton.h"

namespace oak {

class MapData;

class MapToolTopMenu : public MonoSingleton<MapToolTopMenu> {
 public:
  static constexpr int kLevelsPerEpisode = 45;

  int episodeIndex = 0;  // 0-based positions in the episode and level lists
  int levelIndex = 0;
  bool clearAllMap = false;
  int reqSaveMapIndex = 0;
  int newEpisodeSubLevelIndex = 0;
  int newEpisodeSubMapIndex = 0;
  bool chainRunning = false;
  int clipBoardCopyLevel = 0;
  // The level list's entries ("LEVEL n", " X" for a level without a goal target).
  std::vector<std::string> levelEntries;
  std::vector<std::string> episodeEntries;
  // Run when what the bar shows changes.
  std::function<void()> onChanged;

  static bool UseServer();
  static int LevelId(int episodeIndex, int levelIndex) { return kLevelsPerEpisode * episodeIndex + levelIndex + 1; }

  // --- the start-up load ---
  void WaitLoadData();
  void ResetEpisodeList(int count);
  void ResetLevelList(int episode);

  // --- level choice ---
  void OnSelectDropDownEpisode(int index);
  void OnSelectDropDownLevel(int index);
  void OnPressButtonPrevLevel();
  void OnPressButtonNextLevel();
  void ChangeLevel(int gid);

  // --- settings ---
  void OnSelectDropDownGameMode(int index);   // entry i is goal target i - 1
  void OnSelectDropDownMoveCount(int index);  // entry i is i + 1 moves
  // A typed star score: an empty text changes nothing; a text that is no whole number of 0 or
  // more is refused with a message and the score stays. False when refused.
  bool OnValueChangedInputScore(int index, const std::string& text);
  // The score inputs' panel, shown or hidden by its switch.
  bool scorePanelShown = true;
  void ToggleScoreDetailPanel(bool on);
  bool SaveAndPlayUsable() const;

  // --- saving ---
  void OnPressButtonSaveMobile();
  // The save itself (after the confirmation). The level is checked first: one that would not
  // read back as itself is not saved and the reason is shown.
  void OnPressButtonSave();
  void OnPressButtonNewEpisode();
  void OnPressNewEpisodeYes();

  // --- option panel ---
  void OnPressLevelCopy();
  void OnPressLevelPaste();

  // --- test play ---
  bool CheckTestPlay();
  void OnPressButtonGamePlay();

  void ShowError(const std::string& title, const std::string& text);

 private:
  void SaveToServer();
  void SendSaveGame();
  void AfterSaveGame();
  void SendNextBoard();
  void ReloadSavedLevel();
  void FinishSave(bool ok, const std::string& error);
  void SendNewEpisodeLevel();
  void SendNewEpisodeBoard();
  void Loading(bool on);
  int savingGid_ = 0;
  int newEpisodeBase_ = 0;
  std::shared_ptr<MapData> newEpisodeBoard_;
};

}  // namespace oak
