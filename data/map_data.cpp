/*
 * Turns server level and board records into a playable or editable level, and keeps the shared
 * tables those records are looked up in. Level records have to arrive before board records,
 * because a level's map_count sizes its board array; constructing a MapData from a level number
 * then reads both tables. Local overrides are laid over the server's data each time a table is
 * received. For digging levels, the boards after the first are joined into one long set of grids,
 * which the coordinate helpers read line by line.
 */
#include "data/map_data.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/level_overrides.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace oak {
namespace {

// Level numbers from here up are left out when the highest level, and so MaxEpisode, is worked
// out.
constexpr int kSpecialLevelStart = 10000;

// The lambda runs during static initialisation, so the hook that empties the overrides on an
// engine reset is registered once, without an explicit call.
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] { LevelOverrides().clear(); });
  return true;
}();

// The clamp keeps a negative or oversized map_count from the server out of vector sizes: -2 gives
// 0, and anything above kMaxBoardsPerLevel gives that limit.
int BoardArraySize(const PacketGameLevelData& level) {
  int n = std::clamp(level.map_count, 0, MapData::kMaxBoardsPerLevel);
  if (n != level.map_count) {
    engine::Log::Warning("[Level] level " + std::to_string(level.gid) + " claims " + std::to_string(level.map_count) +
                         " boards; using " + std::to_string(n));
  }
  return n;
}

}  // namespace

// A function-local static is built on first call, so code running during static initialisation can
// use it whatever the order of source files. Changes to the map reach the tables at the next
// ReceiveServerGameData or ReceiveServerMapData.
std::map<int, LevelOverride>& LevelOverrides() {
  static std::map<int, LevelOverride> overrides;
  return overrides;
}

MapData::MapData() {
  (void)kResetHook;
  Reset();
}

// Delegating first runs Reset, so the early returns leave a usable default level with one board.
// An empty table means a new level; a filled table without newGid only logs a warning and keeps
// the defaults.
MapData::MapData(int newGid) : MapData() {
  if (dicServerGameData.empty()) {
    isNewLevel = true;
    CurrentMapBoardData().isNewMap = true;
    return;
  }
  auto level = dicServerGameData.find(newGid);
  if (level == dicServerGameData.end()) {
    engine::Log::Warning("[Level] level " + std::to_string(newGid) + " is not in the level table; default level");
    return;
  }
  // Has to come before the board lookup, which uses the gid this call takes from the record.
  ReadLevelRecord(level->second);
  // Drops the default board added by Reset, since ReadBoards appends and would otherwise leave it
  // in front of the real ones.
  listBoardData.clear();
  currentBoardDataIndex = 0;
  currentLineDataIndex = 0;

  auto boards = dicArrayServerMapData.find(gid);
  if (boards == dicArrayServerMapData.end()) {
    engine::Log::Error("[Level] level " + std::to_string(gid) + " has no board records; default board");
    // Play and the editor both index the board list, so it never stays empty.
    listBoardData.emplace_back();
    if (editorHooks.inEditor && editorHooks.inEditor() && editorHooks.boardDataLost) {
      editorHooks.boardDataLost("Error", "Sorry, Map board data is lost");
      return;
    }
  } else {
    ReadBoards(boards->second);
  }
  ReadMapMode(level->second.map_mode);
  isNewLevel = false;
}

// Builds a level from the records passed in, without reading or changing the shared tables.
MapData MapData::FromRecords(const PacketGameLevelData& level, const std::vector<PacketGameMapData>& boards) {
  MapData m;
  m.ReadLevelRecord(level);
  m.listBoardData.clear();
  m.currentBoardDataIndex = 0;
  m.currentLineDataIndex = 0;
  m.ReadBoards(ArrangeBoards(level, boards));
  m.ReadMapMode(level.map_mode);
  m.isNewLevel = false;
  return m;
}

void MapData::ReadLevelRecord(const PacketGameLevelData& r) {
  // Holds the count as sent, before any clamping, so it can differ from SubMapCount().
  receivedServerMapCount = r.map_count;
  gid = r.gid;
  // The range is checked before the cast so that target never holds a value outside the enum's
  // known modes.
  if (r.game_mode >= kGoalTargetMin && r.game_mode <= kGoalTargetMax) {
    target = static_cast<GoalTarget>(r.game_mode);
  } else {
    engine::Log::Warning("[Level] level " + std::to_string(r.gid) + ": game_mode " + std::to_string(r.game_mode) +
                         " is unknown; Score");
    target = GoalTarget::Score;
  }
  moveCount = orgMoveCount = r.move_count;
  scorePoint = {r.star_point_1, r.star_point_2, r.star_point_3};
  bonusOpenConditionStarCount = r.res_star;
  // Read back so that an editor save keeps the hard-level mark.
  bonusOpenConditionLevel = r.res_level;
  if (!r.collect_data.empty()) ReadCollectData(r.collect_data);
}

// Places each record at slot mid - 1, so with map_count 3 a record with mid 2 lands in slot 1.
// Slots without a record stay empty, a later record with the same mid replaces the earlier one,
// and a mid below 1 is dropped silently.
std::vector<std::optional<PacketGameMapData>> MapData::ArrangeBoards(const PacketGameLevelData& level,
                                                                     const std::vector<PacketGameMapData>& boards) {
  std::vector<std::optional<PacketGameMapData>> out(static_cast<size_t>(BoardArraySize(level)));
  for (const auto& b : boards) {
    if (b.gid != level.gid) {
      engine::Log::Warning("[Level] board record of level " + std::to_string(b.gid) + " given for level " +
                           std::to_string(level.gid) + ", skipped");
      continue;
    }
    int index = b.mid - 1;
    if (index < 0) continue;
    if (index >= static_cast<int>(out.size())) {
      engine::Log::Warning("[Level] level " + std::to_string(level.gid) + ": board " + std::to_string(b.mid) +
                           " is past its " + std::to_string(out.size()) + " boards, skipped");
      continue;
    }
    out[static_cast<size_t>(index)] = b;
  }
  return out;
}

// Appends the filled slots and closes the gaps: if only slots 0 and 2 are filled, they become
// boards 0 and 1. A list index therefore need not equal mid - 1. Callers clear the list first.
void MapData::ReadBoards(const std::vector<std::optional<PacketGameMapData>>& boards) {
  for (const auto& b : boards) {
    if (b) listBoardData.emplace_back(*b);
  }
  if (listBoardData.empty()) {
    engine::Log::Error("[Level] level " + std::to_string(gid) + " has no readable board; default board");
    listBoardData.emplace_back();
  }
}

// Restores only the fields listed here; gid, isNewLevel and the digging direction, for example,
// keep their values. The board added at the end keeps the list from being empty.
void MapData::Reset() {
  reducingMoveCount = 0;
  target = GoalTarget::Score;
  moveCount = orgMoveCount = 30;
  scorePoint = {1000, 3000, 5000};
  dropBringDownProb = {33, 33, 34};
  for (auto& c : collectBlocks) c = MapDataCollectBlock();
  listBoardData.clear();
  currentBoardDataIndex = 0;
  currentLineDataIndex = 0;
  listBoardData.emplace_back();
}

void MapData::MapToolReset() {
  collectBlocks[0] = MapDataCollectBlock(GetBlockJsonFormat(IBlockType::Crunky_HP1), 555);
  MapBoardData& board = CurrentMapBoardData();
  for (int x = 0; x < MaxWidth; ++x) board.AddGeneratorDropList(BoardPosition(x, MaxHeight - 1));
}

// An index out of range falls back to the first board without being corrected, and an empty list
// gains a new board, so the call always has something to return.
MapBoardData& MapData::CurrentMapBoardData() {
  if (currentBoardDataIndex >= 0 && currentBoardDataIndex < SubMapCount()) {
    return listBoardData[static_cast<size_t>(currentBoardDataIndex)];
  }
  if (listBoardData.empty()) {
    listBoardData.emplace_back();
    listBoardData.back().isNewMap = true;
  }
  return listBoardData.front();
}

void MapData::AddNewSubMap() {
  listBoardData.emplace_back();
  listBoardData.back().isNewMap = true;
}

void MapData::RemoveSubMap(int i) {
  // The last remaining board can't be removed, which keeps the list non-empty.
  if (SubMapCount() <= 1 || i < 0 || i >= SubMapCount()) return;
  listBoardData.erase(listBoardData.begin() + i);
  // Goes back to the first board whichever one was removed, as the old index could now point to
  // another board or past the end.
  currentBoardDataIndex = 0;
  currentLineDataIndex = 0;
}

void MapData::SetCurrentOneMap() {
  // Taken by value because clear() destroys the board that the returned reference points to.
  MapBoardData current = CurrentMapBoardData();
  listBoardData.clear();
  listBoardData.push_back(std::move(current));
  currentBoardDataIndex = 0;
}

int MapData::GetRescueGingerManCount() const {
  // The first matching entry decides; counts of further entries with the same type are not added
  // up.
  for (const auto& c : collectBlocks) {
    if (c.blockType == "RB") return c.count;
  }
  return 0;
}

int MapData::GetBringDownCount() const {
  for (const auto& c : collectBlocks) {
    if (c.blockType == "N0D") return c.count;
  }
  return 0;
}

std::vector<PacketGameMapData> MapData::MakeBoardRecords() const {
  std::vector<PacketGameMapData> out;
  out.reserve(listBoardData.size());
  for (size_t i = 0; i < listBoardData.size(); ++i) {
    // Numbers boards from 1 by list position, matching the mid - 1 lookup used when records are
    // read. Gaps in the original numbering are not reproduced.
    out.emplace_back(gid, static_cast<int>(i) + 1, target, listBoardData[i]);
  }
  return out;
}

// Compares level content only. The board and line cursors, isNewLevel, receivedServerMapCount and
// the dig grids are left out, so two copies showing different boards still compare equal.
bool MapData::operator==(const MapData& o) const {
  return gid == o.gid && target == o.target && moveCount == o.moveCount && scorePoint == o.scorePoint &&
         bonusOpenConditionLevel == o.bonusOpenConditionLevel &&
         bonusOpenConditionStarCount == o.bonusOpenConditionStarCount && collectBlocks == o.collectBlocks &&
         reducingMoveCount == o.reducingMoveCount && keepShowBringDownObjectCount == o.keepShowBringDownObjectCount &&
         dropBringDownProb == o.dropBringDownProb && bossThrowObsProbs == o.bossThrowObsProbs &&
         diggingScrollDirection == o.diggingScrollDirection && listBoardData == o.listBoardData;
}

// ---------------------------------------------------------------- digging

void MapData::SetWidthDigAndHeightDig() {
  // Board 0 is not part of the dig field. Four boards with direction 1 give a height of 3 *
  // MaxHeight; a single board gives 0. A direction outside 1 to 4 leaves both sizes as they were.
  int boards = std::max(SubMapCount() - 1, 0);
  switch (diggingScrollDirection) {
    case 1:
    case 2:
      widthDig = MaxWidth;
      heightDig = MaxHeight * boards;
      break;
    case 3:
    case 4:
      widthDig = MaxWidth * boards;
      heightDig = MaxHeight;
      break;
    default: break;
  }
}

void MapData::InitForDiggingMode() {
  // Must run first, since the grids below are sized from widthDig and heightDig.
  SetWidthDigAndHeightDig();
  // A board built again shows the dig data from its first line.
  currentLineDataIndex = 0;
  blocksDig.Reset(widthDig, heightDig, IBlockType::None);
  chipsDig.Reset(widthDig, heightDig);
  tunnelDig.Reset(widthDig, heightDig);
  dropDirectionDig.Reset(widthDig, heightDig, DropDirection::Down);
  dropLockDig.Reset(widthDig, heightDig, false);
  rockCandyTileDig.Reset(widthDig, heightDig);
  powerUpsDig.Reset(widthDig, heightDig);
  param1Dig.Reset(widthDig, heightDig);
  param2Dig.Reset(widthDig, heightDig);
  int n = SubMapCount();
  for (int i = 1; i < n; ++i) {
    const MapBoardData& b = listBoardData[static_cast<size_t>(i)];
    for (int x = 0; x < MaxWidth; ++x) {
      for (int y = 0; y < MaxHeight; ++y) {
        int dx = x, dy = y;
        switch (diggingScrollDirection) {
          // Directions 1 and 3 stack the boards in reverse, because their lines are read from the
          // high end down. With n = 4, board 1 starts at 2 * MaxHeight and board 3 at 0; direction
          // 2 puts board 1 at 0 and board 3 at 2 * MaxHeight.
          case 1: dy = y + MaxHeight * (n - 1 - i); break;
          case 2: dy = y + MaxHeight * (i - 1); break;
          case 3: dx = x + MaxWidth * (n - 1 - i); break;
          case 4: dx = x + MaxWidth * (i - 1); break;
          default: continue;
        }
        // A cell without a slot gets DiggingBlank, which keeps it distinct from the None the grid
        // was filled with.
        blocksDig.Set(dx, dy, b.slots[x][y] ? b.blocks[x][y] : IBlockType::DiggingBlank);
        chipsDig.Set(dx, dy, b.chips[x][y]);
        tunnelDig.Set(dx, dy, b.tunnel[x][y]);
        dropDirectionDig.Set(dx, dy, b.dropDirection[x][y]);
        dropLockDig.Set(dx, dy, b.dropLock[x][y]);
        rockCandyTileDig.Set(dx, dy, b.rockCandyTile[x][y]);
        powerUpsDig.Set(dx, dy, b.powerUps[x][y]);
        param1Dig.Set(dx, dy, b.param1[x][y]);
        param2Dig.Set(dx, dy, b.param2[x][y]);
      }
    }
  }
}

// Tests the edge opposite to the way GetDiggingDirectionXYDelta points: direction 1 has delta {0,
// 1} and tests y == 0.
bool MapData::DigCheckLastLine(int x, int y) const {
  switch (diggingScrollDirection) {
    case 1: return y == 0;
    case 2: return y == MaxHeight - 1;
    case 3: return x == 0;
    case 4: return x == MaxWidth - 1;
    default: return false;
  }
}

std::pair<int, int> MapData::GetDiggingDirectionXYDelta() const {
  switch (diggingScrollDirection) {
    case 1: return {0, 1};
    case 2: return {0, -1};
    case 3: return {1, 0};
    case 4: return {-1, 0};
    default: return {0, 0};
  }
}

// Maps a board cell to the dig grid line selected by currentLineDataIndex, which counts from 1
// here. In direction 1, index 1 gives heightDig - 1, the last row of board 1. At 0, the value
// InitForDiggingMode sets, the result lies just outside the grid, at heightDig or -1.
std::pair<int, int> MapData::TransformXYConsiderCurrentLineDataIndex(int x, int y) const {
  switch (diggingScrollDirection) {
    case 1: return {x, heightDig - currentLineDataIndex};
    case 2: return {x, currentLineDataIndex - 1};
    case 3: return {widthDig - currentLineDataIndex, y};
    case 4: return {currentLineDataIndex - 1, y};
    default: return {x, y};
  }
}

// Board offsets are whole multiples of the board size, so the remainder is the position within a
// board: digY = MaxHeight + 2 gives 2. Which board it belongs to is not returned.
std::pair<int, int> MapData::TransformXYToBoardDataXY(int digX, int digY) const {
  switch (diggingScrollDirection) {
    case 1:
    case 2: return {digX, digY % MaxHeight};
    case 3:
    case 4: return {digX % MaxWidth, digY};
    default: return {digX, digY};
  }
}

// ---------------------------------------------------------------- caches

void MapData::ClearCaches() {
  // LevelOverrides() is left alone, so the overrides are applied again when new records arrive.
  dicServerGameData.clear();
  dicArrayServerMapData.clear();
  MaxEpisode = 1;
}

void MapData::ReceiveServerGameData(const std::vector<PacketGameLevelData>& lists) {
  dicServerGameData.clear();
  MaxEpisode = 1;
  int highest = 0;
  for (const auto& r : lists) {
    // try_emplace keeps the first record for a repeated gid, whereas among board records the last
    // one wins.
    dicServerGameData.try_emplace(r.gid, r);
    if (r.gid < kSpecialLevelStart && r.gid > highest) highest = r.gid;
  }
  // Overrides replace or add levels after the highest number has been found, so they don't raise
  // MaxEpisode. The map key wins over the gid stored in the record.
  for (const auto& [gid, o] : LevelOverrides()) {
    PacketGameLevelData level = o.level;
    level.gid = gid;
    dicServerGameData[gid] = level;
  }
  MaxEpisode = GetEpsidoeNoByLevel(highest);
}

void MapData::ReceiveServerMapData(const std::vector<PacketGameMapData>& lists) {
  dicArrayServerMapData.clear();
  // Board arrays are sized from level records, so without any the loop below would skip every
  // board.
  if (dicServerGameData.empty()) {
    if (loadLocalLevelTable) {
      loadLocalLevelTable();
    } else {
      engine::Log::Warning("[Level] board records arrived before any level record");
    }
  }
  for (const auto& r : lists) {
    auto level = dicServerGameData.find(r.gid);
    if (level == dicServerGameData.end()) continue;
    auto [it, made] = dicArrayServerMapData.try_emplace(r.gid);
    // Sized once, when the first board of a level turns up; later records of that level only fill
    // slots.
    if (made) it->second.resize(static_cast<size_t>(BoardArraySize(level->second)));
    int index = r.mid - 1;
    if (index < 0 || index >= static_cast<int>(it->second.size())) continue;
    it->second[static_cast<size_t>(index)] = r;
  }
  for (const auto& [gid, o] : LevelOverrides()) {
    std::vector<PacketGameMapData> boards = o.boards;
    for (auto& b : boards) b.gid = gid;
    // Replaces the level's whole board array, so server boards are not mixed with overridden ones.
    UpdateServerMapData(gid, boards);
  }
}

// Changes existing levels only, and uses just the first record given; an unknown gid or an empty
// list changes nothing.
void MapData::UpdateServerGameData(int gid, const std::vector<PacketGameLevelData>& game) {
  auto it = dicServerGameData.find(gid);
  if (it == dicServerGameData.end() || game.empty()) return;
  it->second = game.front();
}

void MapData::UpdateServerMapData(int gid, const std::vector<PacketGameMapData>& map) {
  dicArrayServerMapData.erase(gid);
  auto level = dicServerGameData.find(gid);
  int count = level == dicServerGameData.end() ? 0 : BoardArraySize(level->second);
  // The array is as long as the smaller of the level's board count and the number of records: 5
  // boards and 3 records give 3 slots, and a mid above 3 is dropped. An unknown level gets an
  // empty array, for which the constructor supplies a default board.
  count = std::min(count, static_cast<int>(map.size()));
  auto& array = dicArrayServerMapData[gid];
  array.resize(static_cast<size_t>(count));
  for (const auto& r : map) {
    int index = r.mid - 1;
    if (index >= 0 && index < count) array[static_cast<size_t>(index)] = r;
  }
}

void MapData::AddNewServerData(int newGid, const MapData& mapData) {
  dicServerGameData[newGid] = PacketGameLevelData(mapData);
  // Mixing a temporary with an existing board makes the conditional yield a copy, and binding it
  // to a const reference keeps that copy alive until the function ends.
  const MapBoardData& first = mapData.listBoardData.empty() ? MapBoardData() : mapData.listBoardData.front();
  dicArrayServerMapData[newGid] = {PacketGameMapData(newGid, 1, mapData.target, first)};
}

// Puts the copied level into the tables under toGid for a moment, reloads the open level through
// the normal path, then puts the old entries of toGid back. The pasted content thus stays in main,
// while the tables again hold what they had before.
void MapData::CopyAndPasteGameData(int toGid, int fromGid) {
  MapData from(fromGid);
  PacketGameLevelData record(from);
  auto keptLevel = dicServerGameData.find(toGid);
  std::optional<PacketGameLevelData> kept;
  if (keptLevel != dicServerGameData.end()) kept = keptLevel->second;
  // The pasted level keeps the target's own identity, not that of the source.
  record.gid = kept ? kept->gid : toGid;
  std::optional<std::vector<std::optional<PacketGameMapData>>> keptBoards;
  if (auto b = dicArrayServerMapData.find(toGid); b != dicArrayServerMapData.end()) keptBoards = b->second;

  dicServerGameData[toGid] = record;
  int fromCount = 0;
  if (auto f = dicServerGameData.find(fromGid); f != dicServerGameData.end()) fromCount = BoardArraySize(f->second);
  std::vector<std::optional<PacketGameMapData>> copy(static_cast<size_t>(fromCount));
  if (auto fb = dicArrayServerMapData.find(fromGid); fb != dicArrayServerMapData.end()) {
    for (size_t i = 0; i < copy.size() && i < fb->second.size(); ++i) {
      if (fb->second[i]) {
        copy[i] = fb->second[i]->Clone();
        copy[i]->gid = toGid;
      }
    }
  }
  dicArrayServerMapData[toGid] = std::move(copy);

  // Reloads the level already open, so the paste shows up when that level is toGid; toGid is used
  // only when none is open.
  int mainGid = main ? main->gid : toGid;
  if (editorHooks.changeLevel) {
    editorHooks.changeLevel(mainGid);
  } else {
    main = std::make_shared<MapData>(mainGid);
  }
  if (main) {
    int keptCount = kept ? kept->map_count : 0;
    main->receivedServerMapCount = keptCount;
    // Boards beyond the target's former count are marked new: with 2 before and 5 copied, indexes
    // 2, 3 and 4. The max guards against a negative count in the record.
    for (int i = std::max(keptCount, 0); i < fromCount && i < main->SubMapCount(); ++i) {
      main->listBoardData[static_cast<size_t>(i)].isNewMap = true;
    }
  }

  // Entries that didn't exist before are erased rather than left behind, so a later lookup of
  // toGid finds the same as before the paste.
  if (kept) {
    dicServerGameData[toGid] = *kept;
  } else {
    dicServerGameData.erase(toGid);
  }
  if (keptBoards) {
    dicArrayServerMapData[toGid] = *keptBoards;
  } else {
    dicArrayServerMapData.erase(toGid);
  }
}

GoalTarget MapData::GetGoalTarget(int level) {
  auto it = dicServerGameData.find(level);
  // An unknown level and a mode outside the known range both count as Score, the same fallback
  // ReadLevelRecord uses.
  if (it == dicServerGameData.end()) return GoalTarget::Score;
  int mode = it->second.game_mode;
  return mode >= kGoalTargetMin && mode <= kGoalTargetMax ? static_cast<GoalTarget>(mode) : GoalTarget::Score;
}

bool MapData::IsHardLevel(int level) {
  auto it = dicServerGameData.find(level);
  return it != dicServerGameData.end() && (it->second.res_level == 1 || it->second.res_level == 3);
}

bool MapData::IsCollectMakeSpecial(int level) {
  auto it = dicServerGameData.find(level);
  if (it == dicServerGameData.end() || it->second.game_mode != static_cast<int>(GoalTarget::Score)) return false;
  // ReadCollectData fills a MapData's own collectBlocks, so a throwaway object parses the text
  // without disturbing main.
  MapData probe;
  probe.ReadCollectData(it->second.collect_data);
  for (const auto& c : probe.collectBlocks) {
    if (c.blockType == "N0B" || c.blockType == "N0H" || c.blockType == "N0L" || c.blockType == "N0W") return true;
  }
  return false;
}

int MapData::GetEpsidoeNoByLevel(int level) {
  // With N levels per episode, levels 1 to N give 1 and N + 1 gives 2. Widening to 64 bits keeps
  // the subtraction from overflowing at the lowest int. For N above 1, level 0 also gives 1, as
  // division rounds toward zero, which covers an empty level list.
  return static_cast<int>((static_cast<int64_t>(level) - 1) / LEVEL_NORMAL_COUNT_PER_EPISODE + 1);
}

}  // namespace oak
