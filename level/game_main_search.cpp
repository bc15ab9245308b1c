// Move search: the swaps the player could make, by a virtual swap and the cell match test,
// and the quick test for neighbouring specials that fire a combination.
#include <algorithm>
#include <array>
#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "level/game_main.h"
#include "pieces/block_interface.h"
#include "pieces/bomb_mix_effect.h"
#include "shell/utils.h"

namespace oak {

namespace {

// A missing slot and an empty one both give None, so pairs can be looked up without separate null
// checks.
ChipType KindOf(const Slot* s) {
  const Chip* c = s ? s->GetChip() : nullptr;
  return c ? c->chipType : ChipType::None;
}

bool IsSimple(const Chip* c) { return c && c->chipType == ChipType::SimpleChip; }

bool BoardActive(const BoardManager* bm) {
  if (!bm || !bm->boardData) return false;
  // A board whose slot group is missing or inactive in the hierarchy offers no moves at all.
  const engine::GameObject* root = bm->slotGroup.Get();
  return root && root->activeInHierarchy();
}

// Calls f(x, y, tx, ty, horizontal) for every horizontal pair, then every vertical pair.
template <class F>
void ForEachPair(F&& f) {
  // Each cell is paired only with its right and then its upper index neighbour, so no pair comes
  // twice. A 3 by 2 grid would give 4 horizontal and 3 vertical pairs. Returning true from f ends
  // the whole walk, not just one loop.
  for (int x = 0; x < MapData::MaxWidth - 1; ++x) {
    for (int y = 0; y < MapData::MaxHeight; ++y) {
      if (f(x, y, x + 1, y, true)) return;
    }
  }
  for (int x = 0; x < MapData::MaxWidth; ++x) {
    for (int y = 0; y < MapData::MaxHeight - 1; ++y) {
      if (f(x, y, x, y + 1, false)) return;
    }
  }
}

}  // namespace

void GameMain::AnalizSwap(const Move& move) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) return;
  Slot* a = bm->GetSlot(move.fromX, move.fromY);
  Slot* b = bm->GetSlot(move.toX, move.toY);
  SlotForChip* ha = a ? a->slotForChip.Get() : nullptr;
  SlotForChip* hb = b ? b->slotForChip.Get() : nullptr;
  Chip* ca = ha ? ha->GetChip() : nullptr;
  Chip* cb = hb ? hb->GetChip() : nullptr;
  // Both pieces are read before either is set, so neither is lost, and a second call with the same
  // move puts them back. If one is missing nothing changes.
  if (!ca || !cb) return;
  hb->SetChip(ca);
  ha->SetChip(cb);
}

void GameMain::FindMoves(bool cpuAI, std::vector<Move>& out) {
  out.clear();
  BoardManager* bm = BoardManager::main.Get();
  if (!BoardActive(bm)) return;
  const MapBoardData& d = *bm->boardData;
  // Colours of the pieces, read once: a swap can only match when, after it, one of its cells
  // lies in a run of three or a 2 x 2 square of one colour, so the full test runs only for those
  // swaps. A swap with an empty cell exchanges nothing, so its cells are tested as they are
  // (one may already stand in a run).
  constexpr int W = MapData::MaxWidth, H = MapData::MaxHeight;
  std::array<std::array<int, H>, W> colour;
  std::array<std::array<bool, H>, W> occupied;
  for (int x = 0; x < W; ++x) {
    for (int y = 0; y < H; ++y) {
      Slot* s = bm->GetSlot(x, y);
      Chip* c = s ? s->GetChip() : nullptr;
      occupied[x][y] = c != nullptr;
      colour[x][y] = c && c->id >= 0 ? c->id : -1;
    }
  }
  // Cells off the board read as -1, which ends every run at the edge without separate bounds
  // checks.
  auto at = [&](int x, int y) { return x >= 0 && x < W && y >= 0 && y < H ? colour[x][y] : -1; };
  auto formsMatch = [&](int x, int y, int c) {
    // This test also keeps the loops below finite: cells off the board read as -1, so a run of -1
    // would never end.
    if (c < 0) return false;
    int h = 1, v = 1;
    for (int i = x + 1; at(i, y) == c; ++i) ++h;
    for (int i = x - 1; at(i, y) == c; --i) ++h;
    for (int j = y + 1; at(x, j) == c; ++j) ++v;
    for (int j = y - 1; at(x, j) == c; --j) ++v;
    if (h >= 3 || v >= 3) return true;
    // Each offset pair names one of the squares that have this cell as a corner; the other three
    // corners must share its colour.
    for (int i = 0; i < 4; ++i) {
      const int dx = findBoxCombinationOffsetX[i], dy = findBoxCombinationOffsetY[i];
      if (at(x + dx, y) == c && at(x, y + dy) == c && at(x + dx, y + dy) == c) return true;
    }
    return false;
  };
  ForEachPair([&](int x, int y, int tx, int ty, bool horizontal) {
    if (!d.slots[x][y] || !d.slots[tx][ty]) return false;
    if (d.tunnel[x][y] != 0 || d.tunnel[tx][ty] != 0) return false;
    if (d.blocks[x][y] != IBlockType::None || d.blocks[tx][ty] != IBlockType::None) return false;
    // A vertical wall is stored at the left cell of its pair and a horizontal one at the cell with
    // the smaller y.
    if (horizontal ? d.wallsV[x][y] : d.wallsH[x][y]) return false;
    Slot* from = bm->GetSlot(x, y);
    Slot* to = bm->GetSlot(tx, ty);
    if (!from || !to) return false;
    Move m;
    m.fromX = x;
    m.fromY = y;
    m.toX = tx;
    m.toY = ty;
    // Combining specials needs no colour match, so the move is added without a solution. The test
    // must precede the comparison of chips below, or two specials of the same entry would be
    // dropped.
    if (BombMixEffect::ContainsPair(KindOf(from), KindOf(to))) {
      out.push_back(m);
      return false;
    }
    if (d.chips[x][y] == d.chips[tx][ty]) return false;
    const int ca = colour[x][y], cb = colour[tx][ty];
    bool possible = false;
    if (occupied[x][y] && occupied[tx][ty]) {
      // The grid is changed only for the test and put back at once, as later pairs read it. In a
      // row of 1 2 1 1, swapping the first two cells gives 2 1 1 1, and the second cell now lies
      // in a run of three.
      colour[x][y] = cb;
      colour[tx][ty] = ca;
      possible = formsMatch(x, y, cb) || formsMatch(tx, ty, ca);
      colour[x][y] = ca;
      colour[tx][ty] = cb;
    } else {
      possible = formsMatch(x, y, ca) || formsMatch(tx, ty, cb);
    }
    if (!possible) return false;
    Chip* pa = from->GetChip();
    Chip* pb = to->GetChip();
    // From here to the second AnalizSwap the real slots hold the swapped pieces. An early return
    // in between would leave the board changed.
    AnalizSwap(m);
    if (auto s1 = from->slotForChip ? from->slotForChip->MatchAnaliz(cpuAI) : std::nullopt) {
      m.solution = *s1;
      m.potencial += s1->potential;
    }
    if (auto s2 = to->slotForChip ? to->slotForChip->MatchAnaliz(cpuAI) : std::nullopt) {
      // The potentials of both cells add up, but the solution is that of the stronger one, and a
      // tie keeps the first. Potentials of 3 and 5 give the second solution and a total of 8.
      if (!m.solution || m.potencial < s2->potential) m.solution = *s2;
      m.potencial += s2->potential;
    }
    AnalizSwap(m);
    // A solution with no potential still counts when neither piece is a simple one.
    if (m.solution && (m.potencial != 0 || (!IsSimple(pa) && !IsSimple(pb)))) out.push_back(m);
    return false;
  });
  // A plain piece beside a pocket can be rolled into it.
  for (int x = 0; x < W; ++x) {
    for (int y = 0; y < H; ++y) {
      if (!d.slots[x][y] || d.blocks[x][y] != IBlockType::Pocket) continue;
      for (Side s : Utils::straightSides) {
        const int px = x + Utils::SideOffsetX(s), py = y + Utils::SideOffsetY(s);
        if (px < 0 || py < 0 || px >= W || py >= H || !d.slots[px][py] || d.blocks[px][py] != IBlockType::None)
          continue;
        // The wall belongs to the smaller index of the two cells: for a pocket at x = 4 and a
        // piece at x = 3 it is read at 3.
        const bool walled =
            s == Side::Right || s == Side::Left ? d.wallsV[std::min(x, px)][y] : d.wallsH[x][std::min(y, py)];
        Slot* from = bm->GetSlot(px, py);
        Chip* piece = from ? from->GetChip() : nullptr;
        if (walled || !piece || piece->chipType != ChipType::SimpleChip || from->IsControlLock) continue;
        Move m;
        m.fromX = px;
        m.fromY = py;
        m.toX = x;
        m.toY = y;
        // These moves run from the piece to the pocket and carry no solution, so a caller must
        // check for one before using it.
        out.push_back(m);
      }
    }
  }
}

std::vector<GameMain::Move> GameMain::FindMoves(bool cpuAI) {
  std::vector<Move> out;
  FindMoves(cpuAI, out);
  return out;
}

bool GameMain::IsCanMixMoves() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData) return false;
  const MapBoardData& d = *bm->boardData;
  bool found = false;
  ForEachPair([&](int x, int y, int tx, int ty, bool horizontal) {
    if (!d.slots[x][y] || !d.slots[tx][ty]) return false;
    if (d.tunnel[x][y] != 0 || d.tunnel[tx][ty] != 0) return false;
    if (horizontal ? d.wallsV[x][y] : d.wallsH[x][y]) return false;
    Slot* a = bm->GetSlot(x, y);
    Slot* b = bm->GetSlot(tx, ty);
    // Blocks are read from the live slots here, whereas FindMoves goes by the board data.
    if (!a || !b || a->GetBlock() || b->GetBlock()) return false;
    // The result doubles as the stop signal: the walk ends at the first combining pair, so a true
    // value is never overwritten.
    found = BombMixEffect::ContainsPair(KindOf(a), KindOf(b));
    return found;
  });
  return found;
}

bool GameMain::IsExistCandyChipOrRainbowChip() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) return false;
  for (int x = 0; x < MapData::MaxWidth; ++x) {
    for (int y = 0; y < MapData::MaxHeight; ++y) {
      Slot* s = bm->GetSlot(x, y);
      // Only a rainbow bomb in a slot without a block counts.
      if (s && !s->GetBlock() && KindOf(s) == ChipType::RainbowBomb) return true;
    }
  }
  return false;
}

std::vector<engine::Ref<Chip>> GameMain::FindPowerups() {
  std::vector<engine::Ref<Chip>> out;
  std::vector<Chip*> all;
  BoardManager::OnBoard(all);
  for (Chip* c : all) {
    // Two passes put all rainbow bombs ahead of the simple bombs; other kinds are left out.
    if (c->chipType == ChipType::RainbowBomb) out.emplace_back(c);
  }
  for (Chip* c : all) {
    if (c->chipType == ChipType::SimpleBomb) out.emplace_back(c);
  }
  return out;
}
}  // namespace oak
