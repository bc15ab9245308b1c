// The road goal's cells: where the milk may run, where it stands, and the connection object at
// the road's end.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "pieces/block_interface.h"
#include "pieces/obstacle_content.h"
#include "shell/utils.h"

namespace oak {

namespace {
// Decides which cells belong to the milk's road, where the milk can go next and whether it has
// reached the exit. GenerateRoad fills roadCell and, on the last board, sets up the connection
// object; NextMilkCells reads both, so the road has to be generated first. The state of the milk
// itself is kept in the cells.
bool Valid(int x, int y) { return x >= 0 && y >= 0 && x < kMaxWidth && y < kMaxHeight; }
}  // namespace

void BoardManager::GenerateRoad(int endX, int endY) {
  // The old road and connection object are dropped before any check, so an early return leaves no
  // trace of the previous board.
  roadCell = MakeGrid(false);
  if (BlockInterface* old = connectionObj.Get()) engine::GameObject::Destroy(old->gameObject());
  connectionObj.Reset();
  if (!boardData || !level_) return;
  MapBoardData& d = *boardData;
  for (int x = 0; x < d.width; ++x) {
    for (int y = 0; y < d.height; ++y) roadCell[x][y] = d.GetSlot(x, y) && d.rockCandyTile[x][y] > 0;
  }
  const int ex = d.gateEnterX, ey = d.gateEnterY;
  if (!Valid(ex, ey) || !GetSlot(ex, ey)) {
    engine::Log::Warning("[Board] the road level has no enter gate on a cell; its milk cannot flow");
    return;
  }
  // The enter gate counts as road even without a rock candy tile.
  roadCell[ex][ey] = true;
  const bool lastBoard = CurrentMapIndex + 1 == level_->SubMapCount();
  if (!lastBoard) {
    if (Valid(endX, endY) && GetSlot(endX, endY)) roadCell[endX][endY] = true;
    return;
  }
  // The last board ends at the connection object: the cell the designer gave as its exit, else
  // the road cell farthest along the road from the enter gate.
  int cx = endX, cy = endY;
  // A given exit is turned down when it is off the grid, has no cell or is the enter gate itself.
  if (!Valid(cx, cy) || !GetSlot(cx, cy) || (cx == ex && cy == ey)) {
    Grid<int> dist = MakeGrid(-1);
    std::deque<BoardPosition> open{BoardPosition(ex, ey)};
    dist[ex][ey] = 0;
    cx = ex;
    cy = ey;
    // Breadth-first search, with -1 marking cells not yet reached. If the road runs three cells
    // one way from the gate and two another, the end at distance 3 wins; on equal distance the
    // cell reached first stays.
    while (!open.empty()) {
      const BoardPosition p = open.front();
      open.pop_front();
      if (dist[p.x][p.y] > dist[cx][cy]) {
        cx = p.x;
        cy = p.y;
      }
      for (Side s : Utils::straightSides) {
        const int nx = p.x + Utils::SideOffsetX(s), ny = p.y + Utils::SideOffsetY(s);
        if (!Valid(nx, ny) || !roadCell[nx][ny] || dist[nx][ny] >= 0) continue;
        dist[nx][ny] = dist[p.x][p.y] + 1;
        open.emplace_back(nx, ny);
      }
    }
    if (cx == ex && cy == ey) {
      engine::Log::Warning("[Board] the road has no cell beyond its enter gate; the road goal cannot be met");
      return;
    }
  }
  roadCell[cx][cy] = true;
  Slot* cell = GetSlot(cx, cy);
  // The cell remains part of the road even when no object can be put there.
  if (!cell || cell->GetBlock() || !engine::Templates::Has(ObstacleContent::kConnectionTemplate)) return;
  // The object stands in place of the cell's piece.
  if (Chip* piece = cell->GetChip()) {
    cell->SetChip(nullptr);
    engine::Pools::Despawn(piece->gameObject());
  }
  engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(
      ObstacleContent::kConnectionTemplate, cell->gameObject(), cell->transform()->position());
  BlockInterface* block = obj ? obj->GetInChildren<BlockInterface>(true) : nullptr;
  if (!block) return;
  obj->SetName("Connection_" + std::to_string(cx) + "x" + std::to_string(cy));
  cell->SetBlock(block);
  block->slot = cell;
  block->Initialize();
  connectionObj = block;
}

// Collects the cells the milk can enter next. While the enter gate is still open it is the only
// answer; once it is filled, the milk spreads from each filled cell to its straight neighbours.
void BoardManager::NextMilkCells(std::vector<Slot*>& out) const {
  out.clear();
  if (!boardData) return;
  auto open = [this](Slot* s) {
    if (!s || s->isFillSweet || s->IsFilledSweet || !roadCell[s->x][s->y] || s->IsExistRockCandy()) return false;
    const BlockInterface* b = s->GetBlock();
    // A block bars the milk, except for the connection object, which the milk has to reach.
    return !b || b == connectionObj.Get();
  };
  const int ex = boardData->gateEnterX, ey = boardData->gateEnterY;
  if (Valid(ex, ey)) {
    Slot* gate = GetSlot(ex, ey);
    if (gate && open(gate)) {
      out.push_back(gate);
      return;
    }
  }
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      Slot* s = GetSlot(x, y);
      if (!s || !s->IsFilledSweet) continue;
      for (Side side : Utils::straightSides) {
        Slot* n = s->NearSlot(side);
        // A cell that touches two filled cells would be listed twice without the search.
        if (open(n) && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
      }
    }
  }
}

bool BoardManager::MilkAtExitGate() const {
  // An exit of -1 fails the range check, so a board without an exit gate gives false.
  if (!boardData || !Valid(boardData->gateExitX, boardData->gateExitY)) return false;
  const Slot* s = GetSlot(boardData->gateExitX, boardData->gateExitY);
  return s && s->IsFilledSweet;
}

}  // namespace oak
