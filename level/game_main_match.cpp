// Match finding and resolution: one found match is cleared, and its shape decides whether a
// special piece is made, where it lands, what it scores and which make goal it counts for.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "analytics/app_event_manager.h"
#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/map_data.h"
#include "level/game_main.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {

// A short list of cells without allocation: a match touches at most 9 + 9 - 1 line cells and
// the 9 cells of its four boxes.
class CellList {
 public:
  void Add(Slot* s) {
    if (s && n_ < static_cast<int>(v_.size()) && !Contains(s)) v_[n_++] = s;
  }
  bool Contains(const Slot* s) const { return std::find(v_.begin(), v_.begin() + n_, s) != v_.begin() + n_; }
  void Remove(const Slot* s) {
    auto end = v_.begin() + n_;
    auto it = std::find(v_.begin(), end, s);
    if (it == end) return;
    std::move(it + 1, end, it);
    --n_;
  }
  int size() const { return n_; }
  Slot* operator[](int i) const { return v_[i]; }

 private:
  std::array<Slot*, 32> v_{};
  int n_ = 0;
};

// A cell that can take part in a match of `color`: it exists, can be crushed and holds a
// matchable piece of that colour.
Chip* JoinOf(Slot* s, int color) {
  if (!s || !s->canBeCrush) return nullptr;
  Chip* c = s->GetChip();
  if (!c || c->id != color || !c->IsMatchable()) return nullptr;
  return c;
}

struct LineSpecial {
  Powerup kind = Powerup::None;
  ScoreType score = ScoreType::None;
  CollectBlockType goal = CollectBlockType::Null;
};

// The special piece a match of this shape earns at its landing cell, none for a plain match.
LineSpecial LineSpecialOf(const GameMain::Solution& s) {
  const int hExt = s.negH + s.posH, vExt = s.negV + s.posV;
  if (s.count <= 3) return {};
  if (s.count == 4) {
    // Four in a column earns a horizontal line bomb, four in a row a vertical one.
    if (s.v && !s.h) return {Powerup::ColorHBomb, ScoreType::MakeItem4x1, CollectBlockType::MakeHBomb};
    if (s.h && !s.v) return {Powerup::ColorVBomb, ScoreType::MakeItem4x1, CollectBlockType::MakeVBomb};
    return {};
  }
  if (s.h && s.v && hExt <= 3 && vExt <= 3) {
    return {Powerup::SimpleBomb, ScoreType::MakeItem3x3, CollectBlockType::MakeSimpleBomb};
  }
  return {Powerup::RainbowBomb, ScoreType::MakeItem5x1, CollectBlockType::MakeRainbowChip};
}

}  // namespace

namespace {

// The cells of a run or square of equal piece codes, as a pure function of the board data's
// cell and piece grids: a board at rest asks it every frame with the same grids, so the last
// answer is kept with the grids it was found for.
struct CodePatterns {
  static constexpr int W = MapData::MaxWidth, H = MapData::MaxHeight;
  Grid<bool> slots{};
  Grid<int> chips{};
  bool valid = false;
  // The marked cells, and every cell with a colour no neighbour has (-1 - x - y * 16, never a
  // real colour), the margin row and column included.
  int marked = 0;
  std::array<std::pair<int8_t, int8_t>, W * H> cells{};
  int blank[W + 1][H + 1];

  void Update(const MapBoardData& d) {
    if (valid && d.slots == slots && d.chips == chips) return;
    slots = d.slots;
    chips = d.chips;
    valid = true;
    int code[W][H];
    for (int x = 0; x < W; ++x)
      for (int y = 0; y < H; ++y) code[x][y] = d.slots[x][y] && d.chips[x][y] >= 0 ? d.chips[x][y] : -1;
    bool mark[W][H] = {};
    for (int x = 0; x < W; ++x) {
      for (int y = 0; y < H; ++y) {
        const int c = code[x][y];
        if (c < 0) continue;
        if (x + 2 < W && code[x + 1][y] == c && code[x + 2][y] == c) {
          mark[x][y] = mark[x + 1][y] = mark[x + 2][y] = true;
        }
        if (y + 2 < H && code[x][y + 1] == c && code[x][y + 2] == c) {
          mark[x][y] = mark[x][y + 1] = mark[x][y + 2] = true;
        }
        if (x + 1 < W && y + 1 < H && code[x + 1][y] == c && code[x][y + 1] == c && code[x + 1][y + 1] == c) {
          mark[x][y] = mark[x + 1][y] = mark[x][y + 1] = mark[x + 1][y + 1] = true;
        }
      }
    }
    marked = 0;
    for (int x = 0; x < W; ++x)
      for (int y = 0; y < H; ++y)
        if (mark[x][y]) cells[marked++] = {static_cast<int8_t>(x), static_cast<int8_t>(y)};
  }

  CodePatterns() {
    for (int x = 0; x <= W; ++x)
      for (int y = 0; y <= H; ++y) blank[x][y] = -1 - x - y * 16;
  }
};

// Whether the board holds a straight run of three or a 2 x 2 square of one colour among the
// pieces that can take part in a match. Every match needs one, so a board without one matches
// nothing, and looking is much cheaper than the full test of every cell. The board data's
// piece codes (which the piece holders keep equal to the colour of the piece they hold, as the
// move search relies on) show the cells worth a look without touching a piece; only those
// cells' pieces are read, and a piece that cannot match (going away, flying into a special,
// held, or, while anything falls, still moving) reads as no colour.
bool AnyMatchPattern(const BoardManager& bm, const GameMain& gm) {
  constexpr int W = MapData::MaxWidth, H = MapData::MaxHeight;
  static CodePatterns patterns;
  patterns.Update(*bm.boardData);
  if (patterns.marked == 0) return false;
  const bool falling = gm.gravity != 0;
  // Colours of the marked cells' pieces; a piece that cannot match keeps its cell's blank.
  int colour[W + 1][H + 1];
  std::memcpy(colour, patterns.blank, sizeof colour);
  for (int i = 0; i < patterns.marked; ++i) {
    const auto [x, y] = patterns.cells[i];
    Slot* s = bm.GetSlot(x, y);
    Chip* c = s ? s->GetChip() : nullptr;
    if (!c || c->id < 0 || c->destroing || c->isCombineBomb || !c->canMove) continue;
    if (falling && (c->move() || c->velocity != 0)) continue;
    colour[x][y] = c->id;
  }
  // A run or square of colours starts at a marked cell (its left or bottom end, or bottom left).
  for (int i = 0; i < patterns.marked; ++i) {
    const auto [x, y] = patterns.cells[i];
    const int c = colour[x][y];
    if (c < 0) continue;
    if (x + 2 < W && colour[x + 1][y] == c && colour[x + 2][y] == c) return true;
    if (y + 2 < H && colour[x][y + 1] == c && colour[x][y + 2] == c) return true;
    if (colour[x + 1][y] == c && colour[x][y + 1] == c && colour[x + 1][y + 1] == c) return true;
  }
  return false;
}

}  // namespace

void GameMain::FindSolutions(std::vector<Solution>& out) {
  out.clear();
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData || !AnyMatchPattern(*bm, *this)) return;
  // The board's whole-board search gives the cells' match records in scan order (columns from
  // the left, cells from the bottom) from one pass over the cells.
  static SlotForChip::BoardSolutions found;
  SlotForChip::MatchAnalizBoard(found, false);
  out.insert(out.end(), found.items.begin(), found.items.begin() + found.count);
}

std::vector<GameMain::Solution> GameMain::FindSolutions() {
  std::vector<Solution> out;
  FindSolutions(out);
  return out;
}

void GameMain::IncCombo() {
  const int before = comboCount_;
  comboCount_ = SaturatingAdd(comboCount_, 1);
  SoundSFX::Play(static_cast<SFXIndex>(static_cast<int>(SFXIndex::Combo_1) + std::clamp(before, 0, 9)));
}

void GameMain::MatchSolution(const Solution& s) {
  eventCount += 1;
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData) return;
  Slot* c = bm->GetSlot(s.x, s.y);
  Chip* p = c ? c->GetChip() : nullptr;
  if (!c || !p || !c->canBeCrush || !p->IsMatchable()) return;
  const int color = p->id;
  const int width = bm->boardData->width, height = bm->boardData->height;
  const bool jellyLevel = MapData::main && MapData::main->target == GoalTarget::Jelly;

  // Boxes: each complete box keeps the cell of its piece that moved last (the first examined
  // among equals).
  CellList boxCells;
  std::array<Slot*, 4> boxLanding{};
  if (s.boxCombinationCount >= 1) {
    for (int i = 0; i < 4; ++i) {
      if (!s.boxCombinationPos[i]) continue;
      const int nx = s.x + findBoxCombinationOffsetX[i], ny = s.y + findBoxCombinationOffsetY[i];
      if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
      const std::array<Slot*, 4> cells{bm->GetSlot(nx, ny), bm->GetSlot(s.x, ny), bm->GetSlot(nx, s.y), c};
      Slot* landing = nullptr;
      int best = 0;
      bool all = true;
      for (Slot* cell : cells) {
        Chip* piece = JoinOf(cell, color);
        if (!piece) {
          all = false;
          break;
        }
        if (!landing || piece->movementID > best) {
          landing = cell;
          best = piece->movementID;
        }
      }
      if (!all) continue;
      for (Slot* cell : cells) boxCells.Add(cell);
      boxLanding[i] = landing;
    }
  }

  // The straight runs, walked outward; the landing cell is the one whose piece moved last, the
  // first walked among equals, and the tested cell only with a strictly newer piece.
  CellList lineCells;
  Slot* landing = nullptr;
  int bestId = -1;
  auto walk = [&](int dx, int dy) {
    for (int x = s.x + dx, y = s.y + dy; x >= 0 && x < width && y >= 0 && y < height; x += dx, y += dy) {
      Slot* cell = bm->GetSlot(x, y);
      Chip* piece = JoinOf(cell, color);
      if (!piece) break;
      lineCells.Add(cell);
      if (piece->movementID > bestId) {
        landing = cell;
        bestId = piece->movementID;
      }
    }
  };
  if (s.h) {
    walk(1, 0);
    walk(-1, 0);
  }
  if (s.v) {
    walk(0, 1);
    walk(0, -1);
  }
  if (p->movementID > bestId) {
    landing = c;
    bestId = p->movementID;
  }
  lineCells.Add(c);

  bool doPaintJelly = false;
  if (jellyLevel) {
    for (int i = 0; i < lineCells.size(); ++i) doPaintJelly = doPaintJelly || lineCells[i]->IsPaintedJelly;
  }

  AppEventTempBox& box = AppEventManager::m_TempBox;
  bool specialMade = false;
  const LineSpecial special = LineSpecialOf(s);
  if (special.kind != Powerup::None && landing) {
    specialMade = true;
    Slot* l = landing;
    Chip* lp = l->GetChip();
    const bool playersPiece = lp && lp->movementID == lastMovementId && currentTurn == VSTurn::Player;
    boxCells.Remove(l);
    IncCombo();
    bm->SlotCrush(l->x, l->y, true, special.score, true, s.count - 1, color, Side::Null, doPaintJelly, -1, false);
    if (Chip* still = l->GetChip()) still->HideChip(true);
    const engine::Vector3 at = l->transform()->position();
    switch (special.kind) {
      case Powerup::ColorHBomb: bm->GetNewColorHBomb(l->x, l->y, at, color, true); break;
      case Powerup::ColorVBomb: bm->GetNewColorVBomb(l->x, l->y, at, color, true); break;
      case Powerup::SimpleBomb: bm->GetNewBomb(l->x, l->y, at, color, true); break;
      default: bm->GetNewRainbowBomb(l->x, l->y, at, true); break;
    }
    DecreaseCollectMakeSpecialBlock(special.goal, at, special.kind == Powerup::RainbowBomb ? 0 : color);
    lineCells.Remove(l);
    SoundSFX::PlayCap(SFXIndex::Fusion);
    if (playersPiece) {
      if (special.score == ScoreType::MakeItem3x3)
        box.howManyMakeBlock3x3 += 1;
      else if (special.score == ScoreType::MakeItem4x1)
        box.howManyMakeBlock4x1 += 1;
      else
        box.howManyMakeBlock5x1 += 1;
    }
  }

  if (s.boxCombinationCount > 0) {
    for (int i = 0; i < boxCells.size(); ++i) {
      if (lineCells.Contains(boxCells[i])) continue;
      lineCells.Add(boxCells[i]);
      if (jellyLevel && boxCells[i]->IsPaintedJelly) doPaintJelly = true;
    }
    if (!specialMade) {
      for (Slot* b : boxLanding) {
        if (!b) continue;
        specialMade = true;
        Chip* bp = b->GetChip();
        const bool playersPiece = bp && bp->movementID == lastMovementId && currentTurn == VSTurn::Player;
        IncCombo();
        bm->SlotCrush(b->x, b->y, true, ScoreType::MakeItem2x2, true, s.count - 1, color, Side::Null, doPaintJelly, -1,
                      true);
        if (Chip* still = b->GetChip()) still->HideChip(true);
        const engine::Vector3 at = b->transform()->position();
        bm->GetNewChip2x2(b->x, b->y, at, color, true);
        DecreaseCollectMakeSpecialBlock(CollectBlockType::MakeCandyChip, at, 0);
        lineCells.Remove(b);
        SoundSFX::PlayCap(SFXIndex::Fusion);
        if (playersPiece) box.howManyMakeBlock2x2 += 1;
        landing = b;
        break;
      }
    }
  }

  // The rest of the match: cleared, or flown into the special piece.
  for (int i = 0; i < lineCells.size(); ++i) {
    Slot* cell = lineCells[i];
    if (!specialMade) {
      bm->SlotCrush(cell->x, cell->y, true, ScoreType::None, true, 0, color, Side::Null, doPaintJelly, -1, false);
      continue;
    }
    Chip* piece = cell->GetChip();
    if (!piece) continue;
    const bool simple = piece->chipType == ChipType::SimpleChip;
    const bool hit =
        bm->SlotCrush(cell->x, cell->y, true, ScoreType::None, !simple, 0, color, Side::Null, doPaintJelly, -1, false);
    if (!hit && simple && landing) piece->CombineBomb(landing->x, landing->y);
  }

  if (!specialMade && landing) {
    IncCombo();
    bm->SetScore(landing->x, landing->y, ScoreType::Match3, color, 0);
  }
}

}  // namespace oak
