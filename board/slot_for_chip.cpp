#include "board/slot_for_chip.h"

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"

namespace oak {

void SlotForChip::Awake() { slot = gameObject()->Get<Slot>(); }

Chip* SlotForChip::GetChip() const {
  Chip* c = chip.Get();
  // A piece whose object is gone or back in its pool is not in any cell.
  if (c && (c->IsPendingDestroy() || !c->gameObject()->activeSelf())) return nullptr;
  return c;
}

void SlotForChip::SetChip(Chip* piece) {
  if (!piece) return;
  if (Chip* held = chip.Get(); held && held != piece) held->parentSlot.Reset();
  chip = piece;
  engine::GameObject* go = piece->gameObject();
  if (go->parent() && go->parent() != gameObject()) go->SetParent(gameObject(), true);
  SlotForChip* previous = piece->parentSlot.Get();
  if (previous && previous != this && previous->chip.Get() == piece) {
    previous->chip.Reset();
    if (Slot* ps = previous->slot.Get()) ps->WriteChipGrid(-1);
  }
  piece->parentSlot = this;
  if (Slot* s = slot.Get()) s->WriteChipGrid(piece->chipType == ChipType::BringDown ? 2 : piece->id);
}

Slot* SlotForChip::operator[](Side side) const {
  Slot* s = slot.Get();
  return s ? s->NearSlot(side) : nullptr;
}

namespace {

// What the test reads of the board, taken once per call.
struct Reader {
  const BoardManager* bm;
  int width, height;

  Chip* JoinOf(int x, int y, int color) const {
    Slot* s = bm->GetSlot(x, y);
    if (!s || !s->canBeCrush) return nullptr;
    Chip* c = s->GetChip();
    if (!c || c->id != color || !c->IsMatchable()) return nullptr;
    return c;
  }
};

}  // namespace

std::optional<GameMain::Solution> SlotForChip::MatchAnaliz(bool cpuAI) const {
  Chip* c = GetChip();
  const Slot* s = slot.Get();
  const BoardManager* bm = BoardManager::main.Get();
  if (!c || !s || !bm || !bm->boardData) return std::nullopt;
  if (!c->IsMatchable() || c->IsMuteki()) return std::nullopt;
  Slot* cell = bm->GetSlot(s->x, s->y);
  if (!cell || !cell->canBeCrush) return std::nullopt;

  const Reader rd{bm, bm->boardData->width, bm->boardData->height};
  const int sx = s->x, sy = s->y;
  std::optional<GameMain::Solution> sol;

  // Boxes. B is not reset between boxes: each complete box adds the potentials of all found so far.
  if (Chip* boxChip = cell->GetChip(); boxChip && boxChip->IsMatchable()) {
    const int color = boxChip->id;
    int b = 0;
    for (int i = 0; i < 4; ++i) {
      int nx = sx + GameMain::findBoxCombinationOffsetX[i];
      int ny = sy + GameMain::findBoxCombinationOffsetY[i];
      if (nx < 0 || nx >= rd.width || ny < 0 || ny >= rd.height) continue;
      Chip* c1 = rd.JoinOf(nx, ny, color);
      if (!c1) continue;
      Chip* c2 = rd.JoinOf(sx, ny, color);
      if (!c2) continue;
      Chip* c3 = rd.JoinOf(nx, sy, color);
      if (!c3) continue;
      b += c1->GetPotential() + c2->GetPotential() + c3->GetPotential();
      if (!sol) sol.emplace();
      sol->x = sx;
      sol->y = sy;
      sol->boxCombinationCount += 1;
      sol->boxCombinationPos[i] = true;
      sol->potential += b;
    }
  }

  // Runs outward from the cell.
  const int color = c->id;
  int posH = 0, negH = 0, posV = 0, negV = 0, hp = 0, vp = 0;
  for (int x = sx + 1; x < rd.width; ++x, ++posH) {
    Chip* j = rd.JoinOf(x, sy, color);
    if (!j) break;
    hp += j->GetPotential();
  }
  for (int x = sx - 1; x >= 0; --x, ++negH) {
    Chip* j = rd.JoinOf(x, sy, color);
    if (!j) break;
    hp += j->GetPotential();
  }
  for (int y = sy + 1; y < rd.height; ++y, ++posV) {
    Chip* j = rd.JoinOf(sx, y, color);
    if (!j) break;
    vp += j->GetPotential();
  }
  for (int y = sy - 1; y >= 0; --y, ++negV) {
    Chip* j = rd.JoinOf(sx, y, color);
    if (!j) break;
    vp += j->GetPotential();
  }
  const int h = negH + posH, v = negV + posV;
  if (h < 2 && v < 2) return sol;

  if (!sol) sol.emplace();
  GameMain::Solution& r = *sol;
  r.h = h >= 2;
  r.v = v >= 2;
  r.x = sx;
  r.y = sy;
  r.count = (r.h ? h : 0) + (r.v ? v + 1 : 1);
  r.color = color;
  r.negH = negH;
  r.negV = negV;
  r.posH = posH;
  r.posV = posV;
  if (r.v) r.potential += vp;
  if (r.h) r.potential += hp;
  r.potential += c->GetPotential();
  for (int len : {h, v}) {
    if (len == 3) r.itemBlock41Count += 1;
    else if (len >= 4) r.itemBlock51Count += 1;
  }
  if (r.h && r.v) r.itemBlock33Count += 1;
  if (!cpuAI) return sol;

  auto back = [&](int x, int y) {
    Slot* t = bm->GetSlot(x, y);
    if (!t || !t->IsExistRockCandy()) {
      r.aiBackStoneNullCount += 1;
      if (InBoard(x, y) && bm->boardData->rescueGinerManSize[x][y] != RescueGingerManSize::Null) {
        r.aiBackStoneIncludeRescueGingerManCount += 1;
      }
    } else {
      r.aiBackStoneCount += 1;
    }
  };
  if (r.h) {
    for (int x = sx - negH; x <= sx + posH; ++x) back(x, sy);
  }
  if (r.v) {
    for (int y = sy - negV; y <= sy + posV; ++y) back(sx, y);
  }
  return sol;
}

}  // namespace oak
