/*
 * Edits the level-wide values of MapData::main for the mode panel and moves between the level's
 * boards. Typed text is read first and stored when accepted; accepted or refused, Changed then
 * runs, so the inputs show what the level holds. Board changes set the current index on the level
 * and go through Rebuild, which has the manager load that board into its cells. The methods are
 * static and share the one loaded level, so those that edit it first check that it exists.
 */
#include "editor/map_tool_main_menu_mode.h"

#include <algorithm>

#include "data/map_data.h"
#include "editor/map_tool_manager.h"
#include "editor/map_tool_typed_input.h"
#include "engine/core/log.h"

namespace oak {

// DropParamsTheTargetDoesNotKeep uses this mapping as well, so moving a target to another panel
// also changes which of its values survive a save.
MapToolMainMenuMode::SubMenu MapToolMainMenuMode::SubMenuOf(GoalTarget target) {
  switch (target) {
    case GoalTarget::BringDown:
    case GoalTarget::CollectCracker: return SubMenu::BringDown;
    case GoalTarget::Marigrove: return SubMenu::Marigrove;
    case GoalTarget::RescueVS: return SubMenu::RescueVS;
    case GoalTarget::BonusRoulette:
    case GoalTarget::BonusScore: return SubMenu::Bonus;
    case GoalTarget::Digging: return SubMenu::Digging;
    default: return SubMenu::None;
  }
}

void MapToolMainMenuMode::Refused(const std::string& why) {
  if (MapToolManager* m = MapToolManager::Existing())
    m->SetMessageLog(why);
  else
    engine::Log::Warning("[Editor] " + why);
  Changed();  // the inputs show the kept values again
}

void MapToolMainMenuMode::Changed() {
  if (MapToolManager* m = MapToolManager::Existing(); m && m->onBoardRebuilt) m->onBoardRebuilt();
}

// ResetCurrentBoardData runs onBoardRebuilt itself when a level is loaded, so calling Changed
// after it would notify the panels twice.
void MapToolMainMenuMode::Rebuild() {
  if (MapToolManager* m = MapToolManager::Existing())
    m->ResetCurrentBoardData();
  else
    Changed();
}

// --- bring-down ---

bool MapToolMainMenuMode::OnChangedInputText(int row, const std::string& text) {
  MapData* level = MapData::main.get();
  if (!level || row < 0 || row >= MapData::MaxKindOfBringDown) return false;
  std::string why;
  auto v = ReadTypedWhole(text, kPercentRange, "bring-down weight " + std::to_string(row + 1), &why);
  if (!v) {
    Refused(why);
    return false;
  }
  level->dropBringDownProb[row] = *v;
  Changed();
  return true;
}

void MapToolMainMenuMode::OnPressControlProbButton(const std::string& name) {
  MapData* level = MapData::main.get();
  // The first character is the row and the second the direction: "2L" takes one from row 2, "0R"
  // adds one to row 0. Names of another shape are ignored.
  if (!level || name.size() < 2 || name[0] < '0' || name[0] > '9') return;
  int row = name[0] - '0';
  if (row >= MapData::MaxKindOfBringDown) return;
  int delta = name[1] == 'L' ? -1 : 1;
  // Lowering 0 leaves 0 and raising 100 leaves 100. The sum of the rows is not limited here;
  // BringDownBars tests it.
  level->dropBringDownProb[row] = std::clamp(level->dropBringDownProb[row] + delta, 0, 100);
  Changed();
}

int MapToolMainMenuMode::BringDownTotal() {
  if (!MapData::main) return 0;
  int total = 0;
  for (int p : MapData::main->dropBringDownProb) total += p;
  return total;
}

// Weights 20, 30, 50 give 0.2, 0.5, 1.0. A zero weight gets an empty bar instead of repeating the
// running sum, so 50, 0, 50 gives 0.5, 0, 1.0.
std::optional<std::vector<float>> MapToolMainMenuMode::BringDownBars() {
  if (!MapData::main || BringDownTotal() != 100) return std::nullopt;
  std::vector<float> bars;
  int running = 0;
  for (int p : MapData::main->dropBringDownProb) {
    running += p;
    bars.push_back(p > 0 ? running / 100.0f : 0.0f);
  }
  return bars;
}

bool MapToolMainMenuMode::OnValueChangeBringDownKeepShowObject(const std::string& text) {
  MapData* level = MapData::main.get();
  if (!level) return false;
  std::string why;
  auto v = ReadTypedWhole(text, kCountRange, "bring-down keep-show count", &why);
  if (!v) {
    Refused(why);
    return false;
  }
  level->keepShowBringDownObjectCount = *v;
  Changed();
  return true;
}

// --- boss throw ---

bool MapToolMainMenuMode::OnChangedBossThrowProbInputText(int row, const std::string& text) {
  MapData* level = MapData::main.get();
  if (!level || row < 0 || row >= static_cast<int>(level->bossThrowObsProbs.size())) return false;
  std::string why;
  auto v = ReadTypedWhole(text, kPercentRange, "boss-throw weight " + std::to_string(row + 1), &why);
  if (!v) {
    Refused(why);
    return false;
  }
  level->bossThrowObsProbs[row] = *v;
  Changed();
  return true;
}

// --- digging ---

void MapToolMainMenuMode::OnValueChangedDiggingDirection(int direction) {
  if (!MapData::main || direction < 1 || direction > 4) return;
  MapData::main->diggingScrollDirection = direction;
  Changed();
}

void MapToolMainMenuMode::DropParamsTheTargetDoesNotKeep(MapData& level) {
  // A newly built level supplies the default values, so they need no second copy here that could
  // drift from MapData.
  const MapData fresh;
  const SubMenu sub = SubMenuOf(level.target);
  if (sub != SubMenu::BringDown) {
    level.dropBringDownProb = fresh.dropBringDownProb;
    level.keepShowBringDownObjectCount = fresh.keepShowBringDownObjectCount;
  }
  if (sub != SubMenu::RescueVS) level.bossThrowObsProbs = fresh.bossThrowObsProbs;
  if (sub != SubMenu::Digging) level.diggingScrollDirection = fresh.diggingScrollDirection;
}

// --- board lists ---

std::vector<std::string> MapToolMainMenuMode::SubLevelEntries() {
  std::vector<std::string> out;
  if (!MapData::main) return out;
  for (int i = 0; i < MapData::main->SubMapCount(); ++i)
    out.push_back(std::to_string(MapData::main->gid) + " - " + std::to_string(i + 1));
  return out;
}

void MapToolMainMenuMode::ResetSubLevelList() {
  if (!MapData::main) return;
  // Both indexes are set before Rebuild, because the rebuild loads whichever board is current.
  MapData::main->currentBoardDataIndex = 0;
  MapData::main->currentLineDataIndex = 0;
  Rebuild();
}

void MapToolMainMenuMode::OnSelectSubLevel(int index) {
  MapData* level = MapData::main.get();
  // The range test also stops the previous and next buttons at the ends, since they pass -1 or the
  // board count unchecked. Choosing the current board again is ignored, which spares a rebuild
  // that would clear the generator selections.
  if (!level || index < 0 || index >= level->SubMapCount() || index == level->currentBoardDataIndex) return;
  level->currentBoardDataIndex = index;
  Rebuild();
}

void MapToolMainMenuMode::OnPressPrevSubLevel() {
  if (MapData::main) OnSelectSubLevel(MapData::main->currentBoardDataIndex - 1);
}

void MapToolMainMenuMode::OnPressNextSubLevel() {
  if (MapData::main) OnSelectSubLevel(MapData::main->currentBoardDataIndex + 1);
}

void MapToolMainMenuMode::OnPressNewSubLevel() {
  MapData* level = MapData::main.get();
  if (!level) return;
  // Tested before adding, so a full level keeps its boards and its current index.
  if (level->SubMapCount() >= MapData::kMaxBoardsPerLevel) {
    Refused("a level holds at most " + std::to_string(MapData::kMaxBoardsPerLevel) + " boards");
    return;
  }
  level->AddNewSubMap();
  OnSelectSubLevel(level->SubMapCount() - 1);
}

void MapToolMainMenuMode::OnPressRemoveSubLevel() {
  MapData* level = MapData::main.get();
  if (!level) return;
  level->RemoveSubMap(level->currentBoardDataIndex);
  // Going back to the first board avoids an index past the end when the last board was the one
  // removed.
  ResetSubLevelList();
}

}  // namespace oak
