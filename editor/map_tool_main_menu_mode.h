#pragma once
// The mode panel: the level-wide values a goal target needs, edited on MapData::main. Bring-down
// weights and the keep-show count (bring-down and cracker levels), the boss-throw weights
// (rescue-versus levels), the digging direction, and the board lists of Marigrove and digging
// levels (choose, add, remove a board). Typed values go through ReadTypedWhole: a refused
// text leaves the level as it was and the message line says why.
#include <optional>
#include <string>
#include <vector>

#include "data/game_enums.h"

namespace oak {

class MapData;

class MapToolMainMenuMode {
 public:
  // Which parameter panel the goal target needs.
  enum class SubMenu { None, BringDown, Marigrove, RescueVS, Bonus, Digging };
  static SubMenu SubMenuOf(GoalTarget target);
  // The targets whose levels keep more than one board.
  static bool HasBoardList(GoalTarget target) {
    return target == GoalTarget::Marigrove || target == GoalTarget::Digging;
  }

  // --- bring-down weights (three kinds, percentages) ---
  static bool OnChangedInputText(int row, const std::string& text);
  // "{row}L" lowers the row's weight by one, any other letter raises it; within 0 to 100.
  static void OnPressControlProbButton(const std::string& name);
  static int BringDownTotal();
  // The fill of each bar (running sum / 100); none while the total is not exactly 100.
  static std::optional<std::vector<float>> BringDownBars();
  static bool OnValueChangeBringDownKeepShowObject(const std::string& text);

  // --- boss-throw weights (six obstacles) ---
  static bool OnChangedBossThrowProbInputText(int row, const std::string& text);

  // --- digging direction: 1 to 4; other values change nothing ---
  static void OnValueChangedDiggingDirection(int direction);

  // The level text keeps only the parameters of the level's own goal target: before a save the
  // others go back to what reading the level gives, as the extra boards of a level that keeps
  // one board go, so the saved level reads back as itself.
  static void DropParamsTheTargetDoesNotKeep(MapData& level);

  // --- board lists ---
  // "{level id} - {board number from 1}" for every board of the level.
  static std::vector<std::string> SubLevelEntries();
  // The list made again for the level's boards; the first board becomes current.
  static void ResetSubLevelList();
  static void OnSelectSubLevel(int index);
  static void OnPressPrevSubLevel();
  static void OnPressNextSubLevel();
  // Appends an empty board marked new and makes it current.
  static void OnPressNewSubLevel();
  // Removes the current board (the only board stays); the first board becomes current.
  static void OnPressRemoveSubLevel();

 private:
  static void Refused(const std::string& why);
  static void Rebuild();
  static void Changed();
};

}  // namespace oak
