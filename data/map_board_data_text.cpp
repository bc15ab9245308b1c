// The board record's texts: the writers and the reader of cells, road, drop sequences, colour
// weights, moving and rotating sections and tutorial cells.
#include <algorithm>
#include <string>

#include "data/level_text_util.h"
#include "data/level_tokens.h"
#include "data/map_board_data.h"
#include "data/packet_game_map_data.h"
#include "data/special_drop_names.h"
#include "engine/core/log.h"

namespace oak {
namespace lt = leveltext;
namespace {

std::string Cell(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

void Warn(const std::string& message) { engine::Log::Warning("[Level] " + message); }

// Valid chip values of the level grid before the first fill.
bool IsStoredChipValue(int c) { return (c >= -1 && c <= 6) || c == 9 || c == 10; }

// A board digit 0..8, -1 otherwise.
int BoardDigit(char c) {
  // The digit 9 is refused like a letter. One limit serves x and y, as the board is nine cells
  // both ways.
  int d = lt::Digit(c);
  return d >= 0 && d < kMaxWidth ? d : -1;
}

// The goals under which the bring-down marks are written. Saving a board under another goal leaves
// its marks out, while the reader takes them under any goal.
bool CarriesBringDown(GoalTarget g) { return g == GoalTarget::BringDown || g == GoalTarget::CollectCracker; }

}  // namespace

// ---------------------------------------------------------------- writers

std::string MapBoardData::GetSlotInfoJsonFormat(int x, int y, GoalTarget goalTarget) const {
  // Writes one cell as parts joined by ':'. The piece or block must come first, because ReadCell
  // treats the first part apart from the rest. A cell with chip 3, jelly and a wall on its upper
  // side becomes "N3:J:WH".
  if (!InBoard(x, y)) return "0";
  // Nothing is read back from a cell without a slot, so nothing more is written for it.
  if (!slots[x][y]) return "0";

  std::string out;
  // Passing over empty parts keeps the text free of a leading or doubled ':', so the first part
  // added really is the base part.
  auto add = [&](const std::string& part) {
    if (part.empty()) return;
    if (!out.empty()) out += ':';
    out += part;
  };

  // Chooses the token of the piece. A special piece is tried first and carries the colour within
  // its token; the plain tokens follow if there is none.
  auto pieceToken = [&]() -> std::string {
    int c = chips[x][y];
    // ReadCell accepts the same values, so a chip of 7 is written as "R" and not as a piece that
    // the reader would reject.
    if (!IsStoredChipValue(c)) {
      Warn("cell " + Cell(x, y) + ": chip " + std::to_string(c) + " is not a level value, written as random");
      c = 0;
    }
    int p = powerUps[x][y];
    if (p != 0) {
      // The grid holds plain numbers, so the range is tested before the cast to Powerup.
      ChipType t = (p > 0 && p < kPowerupCount) ? GetChipTypeFromPower(static_cast<Powerup>(p)) : ChipType::None;
      if (t == ChipType::None) {
        // Its token would be "0", which reads back as a missing cell.
        Warn("cell " + Cell(x, y) + ": special piece " + std::to_string(p) +
             " has no text token, saved as a plain piece");
      } else {
        // A special piece on a cell marked -1 is written with colour 0, since its token has no
        // place for "no chip".
        return GetChipJsonFormat(t, std::max(c, 0));
      }
    }
    // Examples: -1 gives "E", 0 gives "R", 4 gives "N4" and 10 gives "N10".
    if (c == -1) return "E";
    if (c == 0) return "R";
    return "N" + std::to_string(c);
  };

  // 1: the piece, or the block that replaces it
  IBlockType block = blocks[x][y];
  // Decides whether a block token stands in place of the piece. A block that holds a chip is
  // written later as a part of its own, next to the piece. A Ribbon block lets the piece be
  // written, and the ribbon itself comes from the ribbon grid.
  bool replacing = block != IBlockType::None && !IsBlockTypeIncludingChip(block) && block != IBlockType::Ribbon;
  std::string blockToken = replacing ? GetBlockJsonFormat(block) : std::string();
  if (replacing && !blockToken.empty()) {
    std::string base = blockToken;
    // The order number must follow the block at once, as ReadCell looks for it in the second part.
    // It is written even when it is 0.
    if (IsNumberChocolate(block)) base += ":" + std::to_string(inOrder[x][y]);
    add(base);
    // The pastry bag's two parameters travel in a block part of their own.
    if (block == IBlockType::PastryBag && (param1[x][y] != 0 || param2[x][y] != 0)) {
      // The parameters 2 and 1 give "O6.2.1". When both are 0 nothing is added, and a freshly read
      // board has 0 in both grids anyway.
      add("O6." + std::to_string(param1[x][y]) + "." + std::to_string(param2[x][y]));
    }
  } else {
    if (replacing) {
      // An empty first part would shift every other part of the cell into its place.
      Warn("cell " + Cell(x, y) + ": block " + std::to_string(static_cast<int>(block)) +
           " has no text token and is not saved");
    }
    add(pieceToken());
  }

  // 2: generator
  bool fixed = dicGeneratorDropBlock.contains(BoardPosition(x, y));
  // The marks say just that the cell has a generator; what it drops goes into the drop text.
  // ReadDrop refuses entries for a cell without the mark.
  bool special = dicGeneratorSpecialDropBlock.contains(BoardPosition(x, y));
  if (fixed) add("G");
  if (special) add("GS");

  // 3: drop direction
  int dir = static_cast<int>(dropDirection[x][y]);
  bool lock = dropLock[x][y];
  // Down without a lock is the default of a new board and is left out. A locked Down must still be
  // written, as "DDL", to carry the lock.
  if (dir != 0 || lock) {
    // Indexed by the number of the DropDirection, so the letters must keep the order of that enum:
    // 0 is Down, 1 Right, 2 Left, 3 Up.
    static constexpr char kLetters[] = {'D', 'R', 'L', 'U'};
    if (dir >= 0 && dir < kDropDirectionCount) {
      add(std::string("D") + kLetters[dir] + (lock ? "L" : ""));
    } else {
      Warn("cell " + Cell(x, y) + ": drop direction " + std::to_string(dir) + " is unknown, not saved");
    }
  }

  // 4: chip-holding block
  if (IsBlockTypeIncludingChip(block)) {
    std::string t = GetBlockJsonFormat(block);
    if (t.empty())
      Warn("cell " + Cell(x, y) + ": block " + std::to_string(static_cast<int>(block)) +
           " has no text token and is not saved");
    add(t);
  }

  // 5: rescue friend
  RescueGingerManSize size = rescueGinerManSize[x][y];
  if (size != RescueGingerManSize::Null) {
    // Width and height are one digit each, as the reader takes them from fixed places: width 2 and
    // height 3 give "RB23".
    int w = GetRescueGingerManSizeWidth(size), h = GetRescueGingerManSizeHeight(size);
    if (w > 0) add("RB" + std::to_string(w) + std::to_string(h));
  }

  // 6 to 8: tiles
  int candy = rockCandyTile[x][y];
  if (candy >= 1) {
    if (candy > 2) Warn("cell " + Cell(x, y) + ": rock candy of " + std::to_string(candy) + " layers saved as 2");
    add("B" + std::to_string(std::min(candy, 2)));
  }
  if (jellyTile[x][y]) add("J");
  if (milkTile[x][y]) add("MK");

  // 9: bring-down marks, only where the goal uses them
  if (CarriesBringDown(goalTarget)) {
    if (bringDownGenerator[x][y]) add("BDS");
    if (bringDownGoal[x][y]) add("BDE");
  }

  // 10: rail and safe mark
  if (const BoardPosition* next = dicRailNextPosition.get(BoardPosition(x, y))) {
    // Target cell, picture and safe mark share one part. Target (3, 4) with picture 5 and a safe
    // mark gives "RAIL3405SAFE". The target takes one digit for each coordinate, which lets the
    // reader split it without a separator.
    std::string part = "RAIL" + std::to_string(next->x) + std::to_string(next->y);
    if (railImage[x][y] >= 1) part += lt::Pad2(railImage[x][y]);
    if (safeObsSlot[x][y]) part += "SAFE";
    add(part);
  } else if (safeObsSlot[x][y]) {
    add("SAFE");
  }

  // 11 to 13
  if (tunnel[x][y] >= 1) add("TN" + std::to_string(tunnel[x][y]));
  // A knot is saved with its ribbon, and a cloth button below with its yarn; without the carrier
  // neither has a place in the text.
  if (ribbon[x][y] >= 1) {
    std::string part = "RBN" + lt::Pad2(ribbon[x][y]);
    if (knot[x][y] >= 1) part += "." + std::to_string(knot[x][y]);
    add(part);
  }
  if (yarn[x][y]) {
    std::string part = "YARN";
    if (clothButton[x][y] >= 1) part += "." + std::to_string(clothButton[x][y]);
    add(part);
  }

  // 14, 15: walls
  if (wallsH[x][y]) add("WH");
  if (wallsV[x][y]) add("WV");
  return out;
}

// Writes the 81 cells row by row from y = 0, with x running fastest, whatever width and height
// say. Cell (2, 1) is item 1 * 9 + 2 = 11, and ReadBoardData finds a cell again by that place
// alone.
std::string MapBoardData::GetBoardJsonFormat(GoalTarget goalTarget) const {
  std::string out;
  out.reserve(static_cast<size_t>(kMaxCells) * 4);
  for (int y = 0; y < kMaxHeight; ++y) {
    for (int x = 0; x < kMaxWidth; ++x) {
      if (x > 0 || y > 0) out += ',';
      out += GetSlotInfoJsonFormat(x, y, goalTarget);
    }
  }
  return out;
}

// A gate is two digits, and a missing one comes out as "-1-1" from its two -1 values. Entry (3, 4)
// without an exit gives "34:-1-1".
std::string MapBoardData::GetRoadJsonFormat() const {
  return std::to_string(gateEnterX) + std::to_string(gateEnterY) + ":" + std::to_string(gateExitX) +
         std::to_string(gateExitY);
}

// A generator whose entries are all random is left out, because the "G" mark of its cell is enough
// to create it again.
std::string MapBoardData::GetGeneratorDropJsonFormat() const {
  std::string out;
  for (const auto& [pos, gen] : dicGeneratorDropBlock) {
    if (gen.IsAllRandomValue()) continue;
    if (!out.empty()) out += ',';
    out += gen.GetJsonFormat();
  }
  return out;
}

// Lists special generators without leaving one out: a table without weights gives an empty item
// that holds its place between the commas.
std::string MapBoardData::GetGeneratorSpecialDropJsonFormat() const {
  std::string out;
  for (const auto& [pos, gen] : dicGeneratorSpecialDropBlock) {
    out += gen.GetJsonFormat();
    out += ',';
  }
  // Takes off one comma and no more, since further ones stand for empty items. Two generators
  // without weights give ",," and then ",", which splits back into two items.
  if (!out.empty() && out.back() == ',') out.pop_back();
  return out;
}

// Fixed sequences come before special tables. With no special table the text ends in a comma, and
// ReadDrop passes over the empty item this makes when no generator is left for it.
std::string MapBoardData::GetDropJsonFormat() const {
  std::string fixed = GetGeneratorDropJsonFormat();
  std::string special = GetGeneratorSpecialDropJsonFormat();
  return fixed.empty() ? special : fixed + "," + special;
}

// The stored weights as they are, negative ones included. InitForGamePlay quotes the same text in
// its warnings.
std::string MapBoardData::GetDropBlockProbJsonFormat() const {
  std::string out;
  for (int i = 0; i < kMaxBlockColor; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(dropBlockProb[i]);
  }
  return out;
}

std::string MapBoardData::GetMovingJsonFormat() const {
  std::string out;
  for (size_t i = 0; i < listMovingSlot.size(); ++i) {
    if (i > 0) out += ',';
    out += listMovingSlot[i].GetJsonFormat();
  }
  return out;
}

std::string MapBoardData::GetRotaitonJsonFormat() const {
  std::string out;
  for (size_t i = 0; i < listRotationSlot.size(); ++i) {
    if (i > 0) out += ',';
    out += listRotationSlot[i].GetJsonFormat();
  }
  return out;
}

// The two tutorial cells are saved together or not at all: one coordinate at -1 is enough to give
// an empty text. Cells (3, 4) and (5, 4) give "Tutorial:3,4,5,4".
std::string MapBoardData::GetMapParamJsonFormat() const {
  if (tutorial1X == -1 || tutorial1Y == -1 || tutorial2X == -1 || tutorial2Y == -1) return "";
  return "Tutorial:" + std::to_string(tutorial1X) + "," + std::to_string(tutorial1Y) + "," +
         std::to_string(tutorial2X) + "," + std::to_string(tutorial2Y);
}

// Builds the whole record from a board. The goal affects the cell text alone, where it decides on
// the bring-down marks.
PacketGameMapData::PacketGameMapData(int gid_, int mid_, GoalTarget goalTarget, const MapBoardData& boardData)
    : board_data(boardData.GetBoardJsonFormat(goalTarget)),
      drop(boardData.GetDropJsonFormat()),
      drop_block_prob(boardData.GetDropBlockProbJsonFormat()),
      gid(gid_),
      map_param(boardData.GetMapParamJsonFormat()),
      mid(mid_),
      moving(boardData.GetMovingJsonFormat()),
      road(boardData.GetRoadJsonFormat()),
      rotation(boardData.GetRotaitonJsonFormat()) {}

// ---------------------------------------------------------------- reader

MapBoardData::MapBoardData(const PacketGameMapData& p) {
  // A text that is absent leaves the defaults of a new board in place. board_data must be read
  // before drop, because its "G" and "GS" marks create the generators that the drop entries are
  // looked up in.
  if (!PacketGameMapData::IsAbsent(p.road)) ReadRoad(p.road);
  if (!PacketGameMapData::IsAbsent(p.board_data)) ReadBoardData(p.board_data);
  if (!PacketGameMapData::IsAbsent(p.moving)) ReadMoving(p.moving);
  if (!PacketGameMapData::IsAbsent(p.rotation)) ReadRotation(p.rotation);
  if (!PacketGameMapData::IsAbsent(p.drop_block_prob)) ReadDropBlockProb(p.drop_block_prob);
  if (!PacketGameMapData::IsAbsent(p.drop)) ReadDrop(p.drop);
  if (!PacketGameMapData::IsAbsent(p.map_param)) ReadMapParam(p.map_param);
}

// Reads the two gates independently, so a bad entry gate doesn't cost the exit gate. A gate that
// can't be read keeps its -1 values.
void MapBoardData::ReadRoad(std::string_view text) {
  auto pieces = lt::Split(text, ':');
  if (pieces.size() != 2) {
    Warn("road " + lt::Quote(text) + " is not entry:exit, ignored");
    return;
  }
  auto gate = [&](std::string_view piece, int& gx, int& gy) {
    // Tells the writer's "-1-1", which means no gate and needs no warning, from text that is
    // simply too long.
    if (piece.size() >= 3) {
      if (piece != "-1-1") Warn("road gate " + lt::Quote(piece) + " is not a cell, no gate");
      return;
    }
    int x = piece.size() == 2 ? BoardDigit(piece[0]) : -1;
    int y = piece.size() == 2 ? BoardDigit(piece[1]) : -1;
    // Both digits are known to be good before either is stored, so a gate is not left half set.
    if (x < 0 || y < 0) {
      Warn("road gate " + lt::Quote(piece) + " is not a cell, no gate");
      return;
    }
    gx = x;
    gy = y;
  };
  gate(pieces[0], gateEnterX, gateEnterY);
  gate(pieces[1], gateExitX, gateExitY);
}

// Fills cells by their place in the text. If there are fewer than 81, the remaining cells keep
// what the board had, which on a new board is a slot with a random piece.
void MapBoardData::ReadBoardData(std::string_view text) {
  auto cells = lt::Split(text, ',');
  if (cells.size() != static_cast<size_t>(kMaxCells)) {
    Warn("board_data has " + std::to_string(cells.size()) + " cells instead of 81" +
         (cells.size() > static_cast<size_t>(kMaxCells) ? "; the extra cells are ignored" : ""));
  }
  size_t n = std::min(cells.size(), static_cast<size_t>(kMaxCells));
  for (size_t i = 0; i < n; ++i) {
    // The reverse of the writer's order: item 11 is x = 11 % 9 = 2 and y = 11 / 9 = 1.
    ReadCell(static_cast<int>(i % kMaxWidth), static_cast<int>(i / kMaxWidth), cells[i]);
  }
}

// Reads the first part as piece, block or missing slot and hands the other parts to ReadCellPart.
// It expects a board fresh from its defaults: a plain "R", for instance, writes nothing to the
// chip grid and relies on the 0 there.
void MapBoardData::ReadCell(int x, int y, std::string_view text) {
  auto parts = lt::Split(text, ':');
  std::string_view base = parts[0];
  // Parts that follow a "0" are not read.
  if (base == "0") {
    slots[x][y] = false;
    return;
  }
  slots[x][y] = true;
  size_t firstPart = 1;

  if (lt::StartsWith(base, "E")) {
    chips[x][y] = -1;
  } else if (lt::StartsWith(base, "N")) {
    // Here -1 means a random piece, unlike the -1 of the chip grid, which means no chip and is
    // written as "E".
    if (base == "N-1") {
      chips[x][y] = 0;
    } else {
      // The colour may have two digits (the level values 9 and 10); a letter after it names the
      // special piece.
      size_t end = 1;
      while (end < base.size() && lt::Digit(base[end]) >= 0) ++end;
      // -2 is no level value, so a piece without digits, such as "N" or "NB", ends in the warning
      // branch.
      int chip = -2;
      if (end > 1) lt::ParseInt(base.substr(1, end - 1), chip);
      if (chip == -1 || !IsStoredChipValue(chip)) {
        Warn("cell " + Cell(x, y) + ": piece " + lt::Quote(base) + " has no valid colour, random piece");
        chips[x][y] = 0;
      } else {
        // "N4B" is cut after its digits: chip 4, then the mark "B" for a simple bomb. "N10" leaves
        // no mark.
        chips[x][y] = chip;
        std::string_view rest = base.substr(end);
        if (!rest.empty()) {
          Powerup p = Powerup::None;
          switch (rest[0]) {
            case 'B': p = Powerup::SimpleBomb; break;
            case 'W': p = Powerup::RainbowBomb; break;
            case 'H': p = Powerup::ColorHBomb; break;
            case 'V': p = Powerup::ColorVBomb; break;
            case 'C': p = Powerup::Chip2x2; break;
            case 'D': p = Powerup::BringDownObject; break;
            case 'R': p = Powerup::Chameleon; break;
            case 'O': p = Powerup::OreoCracker; break;
            default: break;
          }
          // A known first letter counts even when more text follows it: "N4BX" is logged, yet
          // still gives a simple bomb. An unknown letter leaves a plain piece of the colour.
          if (p == Powerup::None || rest.size() > 1) {
            Warn("cell " + Cell(x, y) + ": piece " + lt::Quote(base) + " has an unknown special mark");
          }
          if (p != Powerup::None) powerUps[x][y] = static_cast<int>(p);
        }
      }
    }
  } else if (lt::StartsWith(base, "O")) {
    bool known = false;
    IBlockType b = GetBlockTypeFromString(base, &known);
    if (!known) Warn("cell " + Cell(x, y) + ": block " + lt::Quote(base) + " is unknown, no block");
    blocks[x][y] = b;
    // A numeric second part is the block's order number and is used up here. If it isn't a number,
    // it stays an ordinary part and is read below.
    if (IsNumberChocolate(b) && parts.size() > 1) {
      int order = 0;
      if (lt::ParseInt(parts[1], order)) {
        inOrder[x][y] = order;
        firstPart = 2;
      }
    }
  } else if (base != "R") {
    Warn("cell " + Cell(x, y) + ": piece " + lt::Quote(base) + " is unknown, random piece");
  }

  for (size_t i = firstPart; i < parts.size(); ++i) ReadCellPart(x, y, parts[i]);
}

// Reads one part after the first. The order of the tests matters: longer names must come before
// the single letters they begin with. "RBN3", for example, has four characters and would be taken
// for a rescue area if the test for "R" came first.
void MapBoardData::ReadCellPart(int x, int y, std::string_view s) {
  // Logs the part. Returning its result leaves the whole method, while a plain call keeps what the
  // part has set so far.
  auto unreadable = [&]() { Warn("cell " + Cell(x, y) + ": part " + lt::Quote(s) + " is unreadable, ignored"); };

  if (lt::StartsWith(s, "RBN")) {
    // RBN{ribbon}[.{knot}]
    auto pieces = lt::Split(lt::After(s, 3), '.');
    int r = 0;
    // A bad ribbon number drops the whole part, whereas a bad knot further down leaves the ribbon
    // in place.
    if (!lt::ParseInt(pieces[0], r) || pieces.size() > 2) return unreadable();
    ribbon[x][y] = r;
    if (pieces.size() == 2) {
      int k = 0;
      if (lt::ParseInt(pieces[1], k))
        knot[x][y] = k;
      else
        unreadable();
    }
  } else if (lt::StartsWith(s, "YARN")) {
    // Set before the button is looked at, so an unreadable button still leaves the yarn. "YARN.3"
    // gives yarn with button 3.
    yarn[x][y] = true;
    std::string_view rest = lt::After(s, 4);
    if (!rest.empty()) {
      int b = 0;
      if (rest[0] == '.' && lt::ParseInt(rest.substr(1), b))
        clothButton[x][y] = b;
      else
        unreadable();
    }
  } else if (lt::StartsWith(s, "RAIL")) {
    // RAIL{x}{y}[{picture}][SAFE]: the safe mark follows the picture when a rail cell has both.
    int nx = s.size() > 4 ? BoardDigit(s[4]) : -1;
    int ny = s.size() > 5 ? BoardDigit(s[5]) : -1;
    if (nx < 0 || ny < 0) return unreadable();
    // Sets the link and the rail flag together. Both ends are board cells by now, so the call has
    // nothing to refuse.
    SetRailNextPosition(x, y, nx, ny);
    std::string_view rest = lt::After(s, 6);
    // The mark has to come off before the rest is read as a number. From "RAIL3405SAFE" the rest
    // is "05SAFE", then "05", which is picture 5.
    if (lt::EndsWith(rest, "SAFE")) {
      safeObsSlot[x][y] = true;
      rest.remove_suffix(4);
    }
    if (!rest.empty()) {
      int picture = 0;
      if (lt::ParseInt(rest, picture) && picture >= 0)
        railImage[x][y] = picture;
      else
        unreadable();
    }
  } else if (lt::StartsWith(s, "TN")) {
    int t = 0;
    if (lt::ParseInt(lt::After(s, 2), t))
      tunnel[x][y] = t;
    else
      unreadable();
  } else if (lt::StartsWith(s, "SAFE")) {
    safeObsSlot[x][y] = true;
  } else if (s == "MK") {
    milkTile[x][y] = true;
  } else if (s == "WH") {
    wallsH[x][y] = true;
  } else if (s == "WV") {
    wallsV[x][y] = true;
  } else if (lt::StartsWith(s, "D")) {
    // One letter for the direction and an optional "L" for the lock: "DR" is Right and "DRL" is
    // Right with a lock.
    if (s.size() < 2 || s.size() > 3) return unreadable();
    switch (s[1]) {
      case 'R': dropDirection[x][y] = DropDirection::Right; break;
      case 'L': dropDirection[x][y] = DropDirection::Left; break;
      case 'U': dropDirection[x][y] = DropDirection::Up; break;
      case 'D': dropDirection[x][y] = DropDirection::Down; break;
      default: return unreadable();
    }
    if (s.size() == 3 && s[2] == 'L') dropLock[x][y] = true;
  } else if (s == "G") {
    // Creates the generator with its default entries. As cells are read in board order, so are the
    // generators made, and ReadDrop rearranges them later.
    AddGeneratorDropList(BoardPosition(x, y));
  } else if (s == "GS") {
    AddGeneratorSpecialDropList(BoardPosition(x, y));
  } else if (lt::StartsWith(s, "J")) {
    jellyTile[x][y] = true;
  } else if (lt::StartsWith(s, "O")) {
    bool known = false;
    IBlockType b = GetBlockTypeFromString(s, &known);
    if (!known) Warn("cell " + Cell(x, y) + ": block " + lt::Quote(s) + " is unknown, no block");
    // Replaces a block that the first part may have set.
    blocks[x][y] = b;
    if (b == IBlockType::PastryBag) {
      auto pieces = lt::Split(s, '.');
      // Without exactly two parameters both grids are left alone. A parameter that is present but
      // unreadable counts as 1.
      if (pieces.size() == 3) {
        param1[x][y] = lt::ParseIntOr(pieces[1], 1);
        param2[x][y] = lt::ParseIntOr(pieces[2], 1);
      }
    }
  } else if (lt::StartsWith(s, "R") && s.size() == 4) {
    // The digits sit in the third and fourth places: "RB23" is width 2 and height 3.
    int w = lt::Digit(s[2]), h = lt::Digit(s[3]);
    if (w < 0 || h < 0) return unreadable();
    // A side of 0 means no area and is passed over without a log line.
    if (w != 0 && h != 0) {
      if (GetRescueGingerManSize(w, h) == RescueGingerManSize::Null) {
        Warn("cell " + Cell(x, y) + ": rescue area " + lt::Quote(s) + " is not a known size");
      }
      // The call tests that the area stays on the board. A size it doesn't know is stored as Null,
      // which means no area.
      SetRescueBear(x, y, w, h);
    }
  } else if (s == "B1" || s == "B2") {
    // The test above admits "B1" and "B2" alone, so the digit gives 1 or 2 layers.
    rockCandyTile[x][y] = s[1] - '0';
  } else if (s == "BDS") {
    bringDownGenerator[x][y] = true;
  } else if (s == "BDE") {
    bringDownGoal[x][y] = true;
  } else if (!s.empty()) {
    // An empty part, as between two colons in a row, is passed over silently.
    Warn("cell " + Cell(x, y) + ": part " + lt::Quote(s) + " is unknown, ignored");
  }
}

namespace {

// A section digit: an unreadable one reads as 0 (and is counted, for the log line).
int SectionDigit(char c, int& unreadable) {
  int d = lt::Digit(c);
  if (d >= 0) return d;
  ++unreadable;
  return 0;
}

}  // namespace

// Reads entries of the form start and end, then size: "2363:21" runs from (2, 3) to (6, 3) and is
// 2 wide and 1 high.
void MapBoardData::ReadMoving(std::string_view text) {
  for (std::string_view entry : lt::Split(text, ',')) {
    if (entry.empty()) continue;
    auto pieces = lt::Split(entry, ':');
    // A piece of another length is not the writer's six single digits: reading digits at fixed
    // places of it would read another section, so the entry is refused as off the board.
    bool shaped = pieces.size() == 2 && pieces[0].size() == 4 && pieces[1].size() == 2;
    int d[6] = {};
    int unreadable = 0;
    if (shaped) {
      for (int i = 0; i < 4; ++i) d[i] = SectionDigit(pieces[0][i], unreadable);
      for (int i = 0; i < 2; ++i) d[4 + i] = SectionDigit(pieces[1][i], unreadable);
    }
    MapDataMovingSlot section(d[0], d[1], d[2], d[3], d[4], d[5]);
    // The shape is tested first, because for a misshapen entry the section was built from zeros
    // and says nothing about the text.
    if (!shaped || !section.IsInsideBoard()) {
      Warn("moving section " + lt::Quote(entry) + " is not a section on the board, ignored");
      continue;
    }
    if (unreadable > 0) Warn("moving section " + lt::Quote(entry) + ": an unreadable digit reads as 0");
    listMovingSlot.push_back(section);
  }
}

// Reads entries of centre, size and an optional "C": "44:3C" is a section of size 3 about cell (4,
// 4) that turns clockwise.
void MapBoardData::ReadRotation(std::string_view text) {
  for (std::string_view entry : lt::Split(text, ',')) {
    if (entry.empty()) continue;
    auto pieces = lt::Split(entry, ':');
    bool shaped = pieces.size() == 2 && pieces[0].size() == 2 && !pieces[1].empty() && pieces[1].size() <= 2;
    int unreadable = 0;
    int cx = shaped ? SectionDigit(pieces[0][0], unreadable) : 0;
    int cy = shaped ? SectionDigit(pieces[0][1], unreadable) : 0;
    int size = shaped ? SectionDigit(pieces[1][0], unreadable) : 0;
    bool clockwise = shaped && pieces[1].size() == 2 && pieces[1][1] == 'C';
    // The grid flag isn't in the text. It follows from the size as in AddRotationSlot: 3 gives
    // false and 4 gives true.
    MapDataRotationSlot section(size % 2 == 0, cx, cy, size, clockwise);
    if (!shaped || !section.IsInsideBoard()) {
      Warn("rotating section " + lt::Quote(entry) + " is not a section on the board, ignored");
      continue;
    }
    if (unreadable > 0) Warn("rotating section " + lt::Quote(entry) + ": an unreadable digit reads as 0");
    listRotationSlot.push_back(section);
  }
}

// Weights are stored as read, and negative or huge ones are dealt with when the colour list is
// built. A short text changes just the first weights: on a new board "10,20" gives
// 10,20,25,25,0,0.
void MapBoardData::ReadDropBlockProb(std::string_view text) {
  auto entries = lt::Split(text, ',');
  if (entries.size() > static_cast<size_t>(kMaxBlockColor)) {
    Warn("drop_block_prob " + lt::Quote(text) + " has more than six weights; the rest are ignored");
  }
  size_t n = std::min(entries.size(), static_cast<size_t>(kMaxBlockColor));
  for (size_t i = 0; i < n; ++i) dropBlockProb[i] = lt::ParseIntOr(entries[i], 0);
}

// Fills the generators that board_data created, then puts both maps into the order of the text. An
// entry for a cell without a matching generator is refused, so this method doesn't add generators.
void MapBoardData::ReadDrop(std::string_view text) {
  // The writer lists generators in the order they were added; the cells of board_data created
  // them in cell order. Remember the listed order to restore it afterwards. An empty item stands
  // for a special-drop generator whose table has no weight.
  std::vector<BoardPosition> fixedOrder;
  bool listedFixed[kMaxWidth][kMaxHeight] = {};
  // One item of the special-drop list in text order. When `named` is false the item was empty and
  // `pos` has no meaning.
  struct SpecialItem {
    bool named;
    BoardPosition pos;
  };
  std::vector<SpecialItem> specialItems;

  for (std::string_view entry : lt::Split(text, ',')) {
    if (entry.empty()) {
      // The empty item is noted now and matched to a generator at the end, when it is known which
      // generators have weights and which are named.
      specialItems.push_back({false, {}});
      continue;
    }
    // The shortest useful entry is two digits for the cell, a separator and one character.
    if (entry.size() < 4) {
      Warn("drop entry " + lt::Quote(entry) + " is too short, ignored");
      continue;
    }
    if (lt::StartsWith(entry, "GS|")) {
      // The cell digits follow "GS|" and are followed by one more separator, so the table itself
      // starts at the seventh character.
      int gx = entry.size() >= 6 ? BoardDigit(entry[3]) : -1;
      int gy = entry.size() >= 6 ? BoardDigit(entry[4]) : -1;
      if (gx < 0 || gy < 0) {
        Warn("special drop entry " + lt::Quote(entry) + " names no cell, ignored");
        continue;
      }
      BoardPosition pos(gx, gy);
      MapDataGeneratorSpecialDrop* gen = dicGeneratorSpecialDropBlock.get(pos);
      if (!gen) {
        Warn("special drop entry " + lt::Quote(entry) + " has no special generator on its cell, ignored");
        continue;
      }
      // Recorded before the table is read, so the generator keeps its place even if none of its
      // pieces can be used.
      specialItems.push_back({true, pos});
      for (std::string_view piece : lt::Split(lt::After(entry, 6), ':')) {
        if (piece.empty()) continue;
        auto nw = lt::Split(piece, '-');
        int index = nw.size() == 2 ? GetGeneratorSpecialBlockIndex(nw[0]) : -1;
        int weight = 0;
        // A piece that doesn't split in two has index -1 by now, so nw[1] is read only when it
        // exists.
        if (index < 0 || !lt::ParseInt(nw[1], weight)) {
          Warn("special drop " + lt::Quote(piece) + " is not name-weight of a special-drop name, ignored");
          continue;
        }
        // The entry keeps its default. A zero is passed over in silence and a negative weight is
        // logged.
        if (weight <= 0) {
          if (weight < 0) Warn("special drop " + lt::Quote(piece) + " has a negative weight, ignored");
          continue;
        }
        // The place comes from the name and not from the position in the text, so the pieces may
        // stand in any order.
        gen->dropBlocks[index] =
            MapDataDropProbBlock(GetChipTypeFromString(nw[0]), GetChipColorFromString(nw[0]), weight);
      }
      continue;
    }

    int gx = BoardDigit(entry[0]), gy = BoardDigit(entry[1]);
    if (gx < 0 || gy < 0) {
      Warn("drop entry " + lt::Quote(entry) + " names no cell, ignored");
      continue;
    }
    BoardPosition pos(gx, gy);
    MapDataGeneratorDrop* gen = dicGeneratorDropBlock.get(pos);
    if (!gen) {
      Warn("drop entry " + lt::Quote(entry) + " has no generator on its cell, ignored");
      continue;
    }
    // The flag keeps a cell that is listed twice from entering the order twice. Its pieces are
    // still applied both times.
    if (!listedFixed[gx][gy]) {
      listedFixed[gx][gy] = true;
      fixedOrder.push_back(pos);
    }
    auto pieces = lt::Split(lt::After(entry, 3), ':');
    if (pieces.size() > static_cast<size_t>(kMaxDropList)) {
      Warn("drop entry " + lt::Quote(entry) + " has more than seven pieces; the rest are ignored");
    }
    size_t n = std::min(pieces.size(), static_cast<size_t>(kMaxDropList));
    for (size_t i = 0; i < n; ++i) {
      // The entry stays random but keeps its place in the sequence: after a leading "0", the
      // second piece goes to entry 1.
      if (pieces[i] == "0") continue;
      ChipType t = GetChipTypeFromString(pieces[i]);
      if (t == ChipType::None) {
        Warn("drop piece " + lt::Quote(pieces[i]) + " names no piece, left random");
        continue;
      }
      gen->dropBlocks[i] = MapDataDropBlock(t, GetChipColorFromString(pieces[i]));
    }
  }

  // Generators that the text doesn't list, such as those the writer leaves out for being all
  // random, are not in this order.
  dicGeneratorDropBlock.MoveToFront(fixedOrder);

  // One pass over the items with cell flags and a cursor: the text may hold any number of empty
  // items, and a search per item made a long text take minutes.
  bool named[kMaxWidth][kMaxHeight] = {};
  bool placed[kMaxWidth][kMaxHeight] = {};
  // Done for all items before the next loop, because an empty item may stand ahead of the entry
  // that names a generator. Otherwise a named generator without usable weights could be placed
  // twice.
  for (const SpecialItem& item : specialItems) {
    if (item.named) named[item.pos.x][item.pos.y] = true;
  }
  // Generators an empty item may stand for, in board order: no weighted entry, not named.
  std::vector<BoardPosition> unweighted;
  for (const auto& [pos, gen] : dicGeneratorSpecialDropBlock) {
    if (!gen.HasWeightedEntry() && !named[pos.x][pos.y]) unweighted.push_back(pos);
  }
  size_t nextUnweighted = 0;
  std::vector<BoardPosition> specialOrder;
  // Rebuilds the order item by item. With the items empty, A, empty and the unweighted generators
  // B and C, the result is B, A, C. Empty items beyond the last unweighted generator add nothing.
  for (const SpecialItem& item : specialItems) {
    if (item.named) {
      if (!placed[item.pos.x][item.pos.y]) {
        placed[item.pos.x][item.pos.y] = true;
        specialOrder.push_back(item.pos);
      }
    } else if (nextUnweighted < unweighted.size()) {
      // Never named, so only an earlier empty item can have placed it: the cursor skips those.
      specialOrder.push_back(unweighted[nextUnweighted++]);
    }
  }
  dicGeneratorSpecialDropBlock.MoveToFront(specialOrder);
}

// Reads items separated by '/'. If several tutorial items are valid, the last one stands.
void MapBoardData::ReadMapParam(std::string_view text) {
  for (std::string_view item : lt::Split(text, '/')) {
    if (!lt::StartsWith(item, "Tutorial")) {
      if (!item.empty()) Warn("map_param item " + lt::Quote(item) + " is unknown, ignored");
      continue;
    }
    auto pieces = lt::Split(item, ':');
    // An item without exactly one colon yields no numbers and so fails the count below.
    auto nums = pieces.size() == 2 ? lt::Split(pieces[1], ',') : std::vector<std::string_view>{};
    int v[4] = {};
    bool ok = nums.size() == 4;
    // Accepts -1 to 8 and stops at the first number that fails.
    for (size_t i = 0; ok && i < 4; ++i) ok = lt::ParseInt(nums[i], v[i]) && v[i] >= -1 && v[i] < kMaxWidth;
    if (!ok) {
      Warn("tutorial " + lt::Quote(item) + " is not four board coordinates, ignored");
      continue;
    }
    // Stored after all four numbers have passed, so a bad item leaves the earlier cells whole.
    tutorial1X = v[0];
    tutorial1Y = v[1];
    tutorial2X = v[2];
    tutorial2Y = v[3];
  }
}

}  // namespace oak
