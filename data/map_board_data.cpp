/*
 * Answers questions about one board, applies the editor's changes to it, prepares it for play and
 * compares two boards. The setters and the methods that add generators or sections test their
 * input before they store it, so a refused call leaves the board as it was. For play,
 * InitForGamePlay has to run before FirstChipGeneration, because it builds the weighted colour
 * list from which random pieces are drawn. FirstChipGeneration then turns the stored chip values
 * into colour ids in place, so it may run once per loaded board.
 */
#include "data/map_board_data.h"

#include <algorithm>
#include <string>

#include "data/level_tokens.h"
#include "data/map_data.h"
#include "data/special_drop_names.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace oak {
namespace {

std::string Cell(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// False tells the caller to return before it indexes a grid. `what` is the calling method's name
// and serves the log line alone.
bool CheckCell(int x, int y, const char* what) {
  if (InBoard(x, y)) return true;
  engine::Log::Warning(std::string("[Level] ") + what + ": cell " + Cell(x, y) + " is outside the board, ignored");
  return false;
}

// Compares two maps without regard to the order of their entries. The rails need this: the board
// text stores a rail with its cell, so the order in which rails were laid is not kept.
template <class V>
bool SameEntries(const PositionMap<V>& a, const PositionMap<V>& b) {
  // Without the size test, entries present in `b` alone would go unnoticed, since the loop walks
  // `a`.
  if (a.size() != b.size()) return false;
  for (const auto& [pos, value] : a) {
    const V* other = b.get(pos);
    if (!other || !(*other == value)) return false;
  }
  return true;
}

}  // namespace

// Bounded by this board's own width and height, not by the 9 x 9 storage, and false outside them.
bool MapBoardData::GetSlot(int x, int y) const {
  if (x < 0 || x >= width || y < 0 || y >= height) return false;
  return slots[x][y];
}

// The 0 outside the board lets NewRandomChipFirstGeneration look past an edge: a drawn piece is 1
// or more there, so it can't match.
int MapBoardData::GetChip(int x, int y) const {
  if (x < 0 || x >= width || y < 0 || y >= height) return 0;
  return chips[x][y];
}

// Reads the dig grid of the loaded level, not this board, and gives 0 while no level is loaded.
int MapBoardData::GetChipDig(int digGridX, int digGridY) const {
  if (!MapData::main) return 0;
  return MapData::main->chipsDig.Get(digGridX, digGridY);
}

// Counts the colours that can drop, from the stored weights: 25,25,25,25,0,0 gives 4. A negative
// weight counts as no colour.
int MapBoardData::GetChipCount() const {
  return static_cast<int>(std::count_if(dropBlockProb.begin(), dropBlockProb.end(), [](int w) { return w > 0; }));
}

// --- editor mutators ---

void MapBoardData::SetChip(int x, int y, ChipType type, int chipID) {
  if (!CheckCell(x, y, "SetChip")) return;
  // For the other types the colour argument has no meaning, so it is neither tested nor stored.
  bool usesId = type == ChipType::SimpleChip || type == ChipType::SimpleBomb || type == ChipType::HBomb ||
                type == ChipType::VBomb || type == ChipType::Chip2x2;
  // 0 stands for a random colour and 1 to 6 for a fixed one. The values 9 and 10 are taken for a
  // simple chip alone: an HBomb with 9 is refused.
  bool idOk = (chipID >= 0 && chipID <= 6) || (type == ChipType::SimpleChip && (chipID == 9 || chipID == 10));
  if (usesId && !idOk) {
    engine::Log::Warning("[Level] SetChip: colour " + std::to_string(chipID) + " at " + Cell(x, y) +
                         " is not a piece colour, ignored");
    return;
  }
  // Colour and special piece are set as a pair, so that a bomb placed earlier doesn't survive
  // under a new plain chip.
  int& c = chips[x][y];
  int& p = powerUps[x][y];
  switch (type) {
    case ChipType::None:
      c = 0;
      p = 0;
      break;
    case ChipType::SimpleChip:
      c = chipID;
      p = 0;
      break;
    case ChipType::BringDown:
      c = 0;
      p = static_cast<int>(Powerup::BringDownObject);
      break;
    case ChipType::SimpleBomb:
      c = chipID;
      p = static_cast<int>(Powerup::SimpleBomb);
      break;
    case ChipType::RainbowBomb:
      c = 0;
      p = static_cast<int>(Powerup::RainbowBomb);
      break;
    case ChipType::HBomb:
      c = chipID;
      p = static_cast<int>(Powerup::ColorHBomb);
      break;
    case ChipType::VBomb:
      c = chipID;
      p = static_cast<int>(Powerup::ColorVBomb);
      break;
    case ChipType::Chip2x2:
      c = chipID;
      p = static_cast<int>(Powerup::Chip2x2);
      break;
    case ChipType::ChamelonChip:
      c = 0;
      p = static_cast<int>(Powerup::Chameleon);
      break;
    case ChipType::OreoCracker:
      c = 0;
      p = static_cast<int>(Powerup::OreoCracker);
      break;
    case ChipType::Empty:
      // -1 keeps the cell empty at the first fill; a 0 here would be filled with a random piece.
      c = -1;
      p = 0;
      break;
    default: break;
  }
  // The writer stores such a block in place of the piece and the first fill empties its cell, so
  // it has to go for the new piece to count. A block that holds a chip stays around it.
  if (!IsBlockTypeIncludingChip(blocks[x][y])) blocks[x][y] = IBlockType::None;
}

// Leaves the piece and special-piece grids untouched. The type is tested as a number because an
// enum cast from an int can hold a value that no block has.
void MapBoardData::SetBlock(int x, int y, IBlockType t) {
  if (!CheckCell(x, y, "SetBlock")) return;
  if (!IsValidBlockType(static_cast<int>(t))) {
    engine::Log::Warning("[Level] SetBlock: block type " + std::to_string(static_cast<int>(t)) +
                         " is unknown, ignored");
    return;
  }
  blocks[x][y] = t;
}

void MapBoardData::SetRockCandy(int x, int y, int layers) {
  if (!CheckCell(x, y, "SetRockCandy")) return;
  // The text stores only one or two layers; more would be dropped when the level is read back.
  int clamped = std::clamp(layers, 0, 2);
  if (clamped != layers) {
    engine::Log::Warning("[Level] rock candy of " + std::to_string(layers) + " layers at " + Cell(x, y) +
                         " clamped to " + std::to_string(clamped));
  }
  // 0 takes the candy away. A request for 3 layers stores 2, and -1 stores 0.
  rockCandyTile[x][y] = clamped;
}

// Marks the anchor cell with the size of a rescue area. With sizeW 2 and sizeH 3, x = 7 and y = 2
// just fit (7 + 2 = 9, 2 - 3 + 1 = 0), while x = 8 or y = 1 is refused.
void MapBoardData::SetRescueBear(int x, int y, int sizeW, int sizeH) {
  if (!CheckCell(x, y, "SetRescueBear")) return;
  RescueGingerManSize size = GetRescueGingerManSize(sizeW, sizeH);
  // The area runs right and down from its anchor and must stay on the board.
  if (size != RescueGingerManSize::Null && (x + sizeW > kMaxWidth || y - sizeH + 1 < 0)) {
    engine::Log::Warning("[Level] rescue area " + std::to_string(sizeW) + "x" + std::to_string(sizeH) + " at " +
                         Cell(x, y) + " leaves the board, ignored");
    return;
  }
  // A size that maps to Null skips the area test and is stored too, which clears a mark the cell
  // had before.
  rescueGinerManSize[x][y] = size;
}

void MapBoardData::RemoveRescueBear(int x, int y) {
  if (!CheckCell(x, y, "RemoveRescueBear")) return;
  rescueGinerManSize[x][y] = RescueGingerManSize::Null;
}

// Both ends are tested before anything changes. The map entry and the flag must change together;
// the writer goes by the map entry. The picture number is not touched.
void MapBoardData::SetRailNextPosition(int x, int y, int nextX, int nextY) {
  if (!CheckCell(x, y, "SetRailNextPosition") || !CheckCell(nextX, nextY, "SetRailNextPosition")) return;
  dicRailNextPosition.set(BoardPosition(x, y), BoardPosition(nextX, nextY));
  rail[x][y] = true;
}

// Undoes the link, the flag and the picture of this cell. Links of other cells that lead here
// remain.
void MapBoardData::RemoveRail(int x, int y) {
  if (!CheckCell(x, y, "RemoveRail")) return;
  dicRailNextPosition.erase(BoardPosition(x, y));
  rail[x][y] = false;
  railImage[x][y] = 0;
}

// Makes sure that the cell has a generator. SetGeneratorDropBlock relies on this when it
// dereferences the entry right afterwards.
void MapBoardData::AddGeneratorDropList(BoardPosition pos) {
  if (!CheckCell(pos.x, pos.y, "AddGeneratorDropList")) return;
  dicGeneratorDropBlock.insert(pos, MapDataGeneratorDrop(pos.x, pos.y));
}

void MapBoardData::AddGeneratorSpecialDropList(BoardPosition pos) {
  if (!CheckCell(pos.x, pos.y, "AddGeneratorSpecialDropList")) return;
  dicGeneratorSpecialDropBlock.insert(pos, MapDataGeneratorSpecialDrop(pos.x, pos.y));
}

// Needs no position test, as it indexes no grid.
void MapBoardData::RemoveGeneratorDropList(BoardPosition pos) { dicGeneratorDropBlock.erase(pos); }

void MapBoardData::RemoveGeneratorSpecialDropList(BoardPosition pos) { dicGeneratorSpecialDropBlock.erase(pos); }

// Sets one place in the drop sequence of a generator, creating the generator if needed. Index,
// position and token are tested first, so a refused entry doesn't leave a new generator behind.
void MapBoardData::SetGeneratorDropBlock(BoardPosition pos, int index, const std::string& blockName) {
  if (!CheckCell(pos.x, pos.y, "SetGeneratorDropBlock")) return;
  if (index < 0 || index >= kMaxDropList) {
    engine::Log::Warning("[Level] drop entry " + std::to_string(index) + " is outside the drop list, ignored");
    return;
  }
  MapDataDropBlock entry;  // "0" is a random entry
  if (blockName != "0") {
    ChipType t = GetChipTypeFromString(blockName);
    if (t == ChipType::None) {
      // A None entry would be written as "0" and come back as a random piece.
      engine::Log::Warning("[Level] drop token " + blockName + " names no piece, ignored");
      return;
    }
    entry = MapDataDropBlock(t, GetChipColorFromString(blockName));
  }
  AddGeneratorDropList(pos);
  // The call above guarantees the entry, provided the position passed the test at the top.
  dicGeneratorDropBlock.get(pos)->dropBlocks[index] = entry;
}

// Sets the weight of one named special drop. The table has a fixed place for each name, and
// ReadDrop finds that place by name, so an index that disagrees with the name is refused.
void MapBoardData::SetGeneratorSpecialDropBlock(BoardPosition pos, int index, const std::string& blockName, int prob) {
  if (!CheckCell(pos.x, pos.y, "SetGeneratorSpecialDropBlock")) return;
  if (index < 0 || index >= kMaxDropProbList || GetGeneratorSpecialBlockIndex(blockName) != index) {
    engine::Log::Warning("[Level] special drop " + blockName + " at entry " + std::to_string(index) +
                         " is not that entry's name, ignored");
    return;
  }
  // Raised and not refused, so the call still replaces the earlier weight: -5 is stored as 0.
  if (prob < 0) {
    engine::Log::Warning("[Level] special drop weight " + std::to_string(prob) + " raised to 0");
    prob = 0;
  }
  AddGeneratorSpecialDropList(pos);
  dicGeneratorSpecialDropBlock.get(pos)->dropBlocks[index] =
      MapDataDropProbBlock(GetChipTypeFromString(blockName), GetChipColorFromString(blockName), prob);
}

// A section is identified by its centre. A second one on the same centre is dropped without a log
// line even if its size differs, so a change needs RemoveRotationSlot first.
void MapBoardData::AddRotationSlot(bool isGrid, int cx, int cy, int size, bool isClockwork) {
  for (const auto& r : listRotationSlot) {
    if (r.centerX == cx && r.centerY == cy) return;
  }
  // The text keeps only the size; reading derives the grid flag from its parity.
  bool grid = size % 2 == 0;
  // Size 4 turns about a grid corner and size 3 about a cell. The caller's flag is compared for
  // the warning, and the derived one is stored.
  if (grid != isGrid) {
    engine::Log::Warning("[Level] rotating section of size " + std::to_string(size) + " turns about " +
                         (grid ? "a grid corner" : "its centre cell") + "; flag corrected");
  }
  MapDataRotationSlot section(grid, cx, cy, size, isClockwork);
  if (!section.IsInsideBoard()) {
    engine::Log::Warning("[Level] rotating section at " + Cell(cx, cy) + " of size " + std::to_string(size) +
                         " leaves the board, ignored");
    return;
  }
  listRotationSlot.push_back(section);
}

void MapBoardData::RemoveRotationSlot(int cx, int cy) {
  std::erase_if(listRotationSlot, [&](const MapDataRotationSlot& r) { return r.centerX == cx && r.centerY == cy; });
}

// A section is identified by its start cell, and a second one with the same start is dropped
// silently. The end is worked out from the direction: from (2, 3), Right by 4 ends at (6, 3) and
// Down by 3 at (2, 0).
void MapBoardData::AddMovingSlot(int sx, int sy, MovingDirection dir, int sizeWidth, int sizeHeight, int moveCount) {
  for (const auto& m : listMovingSlot) {
    if (m.startX == sx && m.startY == sy) return;
  }
  int tx = sx, ty = sy;
  switch (dir) {
    case MovingDirection::Right: tx = sx + moveCount; break;
    case MovingDirection::Up: ty = sy + moveCount; break;
    case MovingDirection::Left: tx = sx - moveCount; break;
    case MovingDirection::Down: ty = sy - moveCount; break;
    // With another direction value the end stays equal to the start.
    default: break;
  }
  MapDataMovingSlot section(sx, sy, tx, ty, sizeWidth, sizeHeight);
  // Coordinates are single digits in the text: a section off the board cannot be stored.
  if (!section.IsInsideBoard()) {
    engine::Log::Warning("[Level] moving section " + Cell(sx, sy) + " -> " + Cell(tx, ty) + " size " +
                         std::to_string(sizeWidth) + "x" + std::to_string(sizeHeight) + " leaves the board, ignored");
    return;
  }
  listMovingSlot.push_back(section);
}

void MapBoardData::RemoveMovingSlot(int sx, int sy) {
  std::erase_if(listMovingSlot, [&](const MapDataMovingSlot& m) { return m.startX == sx && m.startY == sy; });
}

// --- play ---

std::vector<int> MapBoardData::GenerateRandomList(const int* weights, int count) {
  // Turns weights into repeated entries, so that picking an index picks a value by weight: 2, 0, 1
  // gives the list 0, 0, 2.
  std::vector<int> list;
  size_t total = 0;
  for (int i = 0; i < count; ++i) total += static_cast<size_t>(std::clamp(weights[i], 0, kMaxListWeight));
  list.reserve(total);
  for (int i = 0; i < count; ++i) {
    int w = std::clamp(weights[i], 0, kMaxListWeight);
    // A negative weight becomes 0 without a warning; the log line is for weights cut down to the
    // cap.
    if (w != weights[i] && weights[i] > 0) {
      engine::Log::Warning("[Level] weight " + std::to_string(weights[i]) + " capped at " + std::to_string(w));
    }
    list.insert(list.end(), static_cast<size_t>(w), i);
  }
  return list;
}

// Without an argument and without a loaded level, the board's own lists and sections are still
// prepared and the level steps are skipped.
void MapBoardData::InitForGamePlay(MapData* level) {
  if (!level) level = MapData::main.get();
  // Taken from the stored weights, so it stays 0 when the default weights are played below.
  chipCount = GetChipCount();
  dropRandomChipColor = GenerateRandomList(dropBlockProb.data(), kMaxBlockColor);
  if (dropRandomChipColor.empty()) {
    // Nothing to draw: one fixed colour would line up wherever it falls, for ever.
    engine::Log::Warning("[Level] colour weights " + GetDropBlockProbJsonFormat() +
                         " allow no colour; the board plays with the default weights 25,25,25,25,0,0");
    dropRandomChipColor = GenerateRandomList(kDefaultDropBlockProb.data(), kMaxBlockColor);
  } else if (chipCount < kFewColours) {
    engine::Log::Warning("[Level] colour weights " + GetDropBlockProbJsonFormat() + " allow only " +
                         std::to_string(chipCount) + " colour(s); the board may never stop matching");
  }
  // The list is kept on the level, and GetRandomBringDown reads the one of MapData::main. The
  // draws therefore use this list when `level` is that same object.
  if (level) { level->dropRandomBringDown = GenerateRandomList(level->dropBringDownProb.data(), kMaxKindOfBringDown); }
  for (auto& m : listMovingSlot) m.InitForGamePlay();
  for (auto& r : listRotationSlot) r.InitForGamePlay();
  if (level && level->target == GoalTarget::Digging) level->InitForDiggingMode();
}

// 0 is also a real colour id, so a caller can't tell an empty list from a draw of colour 0.
int MapBoardData::GetRandomChip() const {
  if (dropRandomChipColor.empty()) return 0;
  int n = static_cast<int>(dropRandomChipColor.size());
  return dropRandomChipColor[engine::Random::Global().Next(n)];
}

int MapBoardData::GetRandomChipExceptOneColor(int exceptColorId) const {
  if (dropRandomChipColor.size() <= 1) return exceptColorId;
  // Drawing until the colour differs never ends on a one-colour list.
  bool other =
      std::any_of(dropRandomChipColor.begin(), dropRandomChipColor.end(), [&](int c) { return c != exceptColorId; });
  if (!other) return exceptColorId;
  // Ends because the test above found at least one entry of another colour.
  for (;;) {
    int c = GetRandomChip();
    if (c != exceptColorId) return c;
  }
}

// Gives kind 0 when no level is loaded or its list is empty, as before InitForGamePlay.
int MapBoardData::GetRandomBringDown() const {
  if (!MapData::main || MapData::main->dropRandomBringDown.empty()) return 0;
  const auto& list = MapData::main->dropRandomBringDown;
  return list[engine::Random::Global().Next(static_cast<int>(list.size()))];
}

// Works in three passes that must keep their order: settle which cells hold a piece, draw the
// random ones, then shift the values to colour ids.
void MapBoardData::FirstChipGeneration() {
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      IBlockType b = blocks[x][y];
      if (!slots[x][y] || (b != IBlockType::None && !IsBlockTypeIncludingChip(b))) chips[x][y] = -1;
      // A block that holds a chip can't stand empty, so an empty cell under it is given a random
      // piece by the next pass.
      if (IsBlockTypeIncludingChip(b) && chips[x][y] == -1) chips[x][y] = 0;
      // The first block in the order takes its colour from its own type number: a type numbered 70
      // would give 1, which the last pass turns into colour id 0.
      if (IsNumberChocolate(b) && inOrder[x][y] == 1) chips[x][y] = static_cast<int>(b) - 69;
    }
  }
  // Fixed pieces and empty cells are settled by now, so a draw is tested against them and against
  // the pieces drawn before it. Cells still at 0 match nothing.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (chips[x][y] == 0) NewRandomChipFirstGeneration(x, y);
    }
  }
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      int& c = chips[x][y];
      // 1 to 6 become 0 to 5, while -1, 9 and 10 stay. Shifting before all draws are done would
      // make colour id 0 look like a cell still to be drawn, and a second run would shift again.
      if (c >= 1 && c != 9 && c != 10) c -= 1;
    }
  }
}

// Draws a colour for the cell and draws again while it completes a ready match with its
// neighbours. Values here are colour id + 1, the scale of the fixed pieces around it.
void MapBoardData::NewRandomChipFirstGeneration(int x, int y) {
  struct Offset {
    int dx, dy;
  };
  // `n` tells how many of the three offsets count; the lines of three use two of them.
  struct Pattern {
    int n;
    Offset o[3];
  };
  // The shapes this cell can complete: lines of three with the cell at either end or in the
  // middle, and the four 2 x 2 squares that contain it.
  static constexpr Pattern kPatterns[] = {
      {2, {{0, 1}, {0, 2}}},           {2, {{1, 0}, {2, 0}}},         {2, {{0, -1}, {0, -2}}},
      {2, {{-1, 0}, {-2, 0}}},         {2, {{-1, 0}, {1, 0}}},        {2, {{0, -1}, {0, 1}}},
      {3, {{-1, 1}, {0, 1}, {-1, 0}}}, {3, {{0, 1}, {1, 1}, {1, 0}}}, {3, {{-1, 0}, {-1, -1}, {0, -1}}},
      {3, {{0, -1}, {1, -1}, {1, 0}}},
  };
  // With few colours each draw may match, so the search has to stop. The last draw then stays,
  // even if it makes a match.
  constexpr int kMaxRedraws = 100;
  if (chips[x][y] == -1) chips[x][y] = 0;
  chips[x][y] = GetRandomChip() + 1;
  for (int redraws = 0; redraws < kMaxRedraws; ++redraws) {
    int c = chips[x][y];
    bool holds = false;
    for (const Pattern& p : kPatterns) {
      bool all = true;
      for (int i = 0; i < p.n && all; ++i) all = GetChip(x + p.o[i].dx, y + p.o[i].dy) == c;
      if (all) {
        holds = true;
        break;
      }
    }
    if (!holds) return;
    chips[x][y] = GetRandomChip() + 1;
  }
}

// A field added to the board record must be added here too, or a change to it goes unseen. Moving
// and rotating sections are compared in list order, which the text keeps; rails are compared
// regardless of order.
bool MapBoardData::operator==(const MapBoardData& o) const {
  return slots == o.slots && chips == o.chips && powerUps == o.powerUps && blocks == o.blocks &&
         dropDirection == o.dropDirection && dropLock == o.dropLock && wallsH == o.wallsH && wallsV == o.wallsV &&
         rockCandyTile == o.rockCandyTile && jellyTile == o.jellyTile && milkTile == o.milkTile &&
         rescueGinerManSize == o.rescueGinerManSize && rail == o.rail && railImage == o.railImage &&
         bringDownGenerator == o.bringDownGenerator && bringDownGoal == o.bringDownGoal &&
         safeObsSlot == o.safeObsSlot && tunnel == o.tunnel && ribbon == o.ribbon && knot == o.knot && yarn == o.yarn &&
         clothButton == o.clothButton && inOrder == o.inOrder && param1 == o.param1 && param2 == o.param2 &&
         dropBlockProb == o.dropBlockProb && dicGeneratorDropBlock == o.dicGeneratorDropBlock &&
         dicGeneratorSpecialDropBlock == o.dicGeneratorSpecialDropBlock &&
         SameEntries(dicRailNextPosition, o.dicRailNextPosition) && listMovingSlot == o.listMovingSlot &&
         listRotationSlot == o.listRotationSlot && gateEnterX == o.gateEnterX && gateEnterY == o.gateEnterY &&
         gateExitX == o.gateExitX && gateExitY == o.gateExitY && tutorial1X == o.tutorial1X &&
         tutorial1Y == o.tutorial1Y && tutorial2X == o.tutorial2X && tutorial2Y == o.tutorial2Y;
}

}  // namespace oak
