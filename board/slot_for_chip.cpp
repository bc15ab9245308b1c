#include "board/slot_for_chip.h"

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_gravity.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"

namespace oak {

void SlotForChip::Awake() { slot = gameObject()->Get<Slot>(); }

Chip* SlotForChip::GetChip() const {
  Chip* c = chip.Get();
  // A piece on its way out of the world is in no cell (one back in its pool has already let go
  // of its cell).
  return c && !c->IsPendingDestroy() ? c : nullptr;
}

void SlotForChip::SetChip(Chip* piece) {
  if (!piece) return;
  if (Chip* held = chip.Get(); held && held != piece) {
    held->parentSlot.Reset();
    held->Wake();
  }
  chip = piece;
  engine::GameObject* go = piece->gameObject();
  if (go->parent() && go->parent() != gameObject()) go->SetParent(gameObject(), true);
  SlotForChip* previous = piece->parentSlot.Get();
  if (previous && previous != this && previous->chip.Get() == piece) {
    previous->chip.Reset();
    if (Slot* ps = previous->slot.Get()) {
      ps->WriteChipGrid(-1);
      SlotGravity::WakeFeeders(ps);
    }
  }
  piece->parentSlot = this;
  piece->Wake();
  if (Slot* s = slot.Get()) {
    s->WriteChipGrid(piece->chipType == ChipType::BringDown ? 2 : piece->id);
    SlotGravity::WakeCell(s);
  }
}

Slot* SlotForChip::operator[](Side side) const {
  Slot* s = slot.Get();
  return s ? s->NearSlot(side) : nullptr;
}

namespace {

constexpr int8_t kNoJoin = -1;

// The colour with which the piece of a cell can join a match, or kNoJoin: the cell exists and
// may be crushed, and holds a matchable piece.
int8_t JoinColour(const BoardManager* bm, const PlayController* gm, int x, int y, Chip** piece) {
  Slot* s = bm->GetSlot(x, y);
  if (!s || !s->canBeCrush) return kNoJoin;
  SlotForChip* h = s->slotForChip.Get();
  Chip* c = h ? h->GetChip() : nullptr;
  if (!c || !c->IsMatchable(gm)) return kNoJoin;
  if (piece) *piece = c;
  return static_cast<int8_t>(c->id);
}

// Reads cells as the test asks for them.
struct LiveReader {
  const BoardManager* bm;
  const PlayController* gm;
  int8_t Join(int x, int y) const { return JoinColour(bm, gm, x, y, nullptr); }
  // Potential of a piece known to join.
  int Potential(int x, int y) const { return bm->GetSlot(x, y)->GetChip()->GetPotential(); }
};

// Every cell read once, up front.
struct SnapshotReader {
  std::array<int8_t, kMaxCells> join;
  std::array<int8_t, kMaxCells> potential;
  std::array<bool, kMaxCells> muteki;
  int8_t Join(int x, int y) const { return InBoard(x, y) ? join[y + x * kMaxHeight] : kNoJoin; }
  int Potential(int x, int y) const { return potential[y + x * kMaxHeight]; }
};

void AddBackStoneCounts(const BoardManager* bm, PlayController::Solution& r) {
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
    for (int x = r.x - r.negH; x <= r.x + r.posH; ++x) back(x, r.y);
  }
  if (r.v) {
    for (int y = r.y - r.negV; y <= r.y + r.posV; ++y) back(r.x, y);
  }
}

// The test at (sx, sy), whose piece (colour `color`, potential `own`) passed the guards. The
// boxes are made of `boxColour` (kNoJoin: no boxes).
template <class Reader>
std::optional<PlayController::Solution> Analyse(const Reader& rd, int sx, int sy, int color, int own, int boxColour,
                                                int width, int height) {
  std::optional<PlayController::Solution> sol;
  // Boxes. B is not reset between boxes: each complete box adds the potentials of all found so far.
  int b = 0;
  for (int i = 0; i < 4 && boxColour != kNoJoin; ++i) {
    const int nx = sx + PlayController::findBoxCombinationOffsetX[i];
    const int ny = sy + PlayController::findBoxCombinationOffsetY[i];
    if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
    if (rd.Join(nx, ny) != boxColour || rd.Join(sx, ny) != boxColour || rd.Join(nx, sy) != boxColour) continue;
    b += rd.Potential(nx, ny) + rd.Potential(sx, ny) + rd.Potential(nx, sy);
    if (!sol) sol = PlayController::Solution{};
    sol->x = sx;
    sol->y = sy;
    sol->boxCombinationCount += 1;
    sol->boxCombinationPos[i] = true;
    sol->potential += b;
  }

  // Runs outward from the cell, each stopping at the first cell that does not join.
  int posH = 0, negH = 0, posV = 0, negV = 0, hp = 0, vp = 0;
  for (int x = sx + 1; x < width && rd.Join(x, sy) == color; ++x, ++posH) hp += rd.Potential(x, sy);
  for (int x = sx - 1; x >= 0 && rd.Join(x, sy) == color; --x, ++negH) hp += rd.Potential(x, sy);
  for (int y = sy + 1; y < height && rd.Join(sx, y) == color; ++y, ++posV) vp += rd.Potential(sx, y);
  for (int y = sy - 1; y >= 0 && rd.Join(sx, y) == color; --y, ++negV) vp += rd.Potential(sx, y);
  const int h = negH + posH, v = negV + posV;
  if (h < 2 && v < 2) return sol;

  if (!sol) sol = PlayController::Solution{};
  PlayController::Solution& r = *sol;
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
  r.potential += own;
  for (int len : {h, v}) {
    if (len == 3)
      r.itemBlock41Count += 1;
    else if (len >= 4)
      r.itemBlock51Count += 1;
  }
  if (r.h && r.v) r.itemBlock33Count += 1;
  return sol;
}

}  // namespace

std::optional<PlayController::Solution> SlotForChip::MatchAnaliz(bool cpuAI) const {
  Chip* c = GetChip();
  const Slot* s = slot.Get();
  const BoardManager* bm = BoardManager::main.Get();
  if (!c || !s || !bm || !bm->boardData) return std::nullopt;
  if (!c->IsMatchable() || c->IsMuteki()) return std::nullopt;
  Slot* cell = bm->GetSlot(s->x, s->y);
  if (!cell || !cell->canBeCrush) return std::nullopt;
  // The boxes take their colour from the piece of the cell the map holds at (x, y) (the same
  // piece in every normal state), the runs from this holder's piece.
  const PlayController* gm = PlayController::main.Get();
  const int boxColour = JoinColour(bm, gm, s->x, s->y, nullptr);
  std::optional<PlayController::Solution> sol = Analyse(LiveReader{bm, gm}, s->x, s->y, c->id, c->GetPotential(),
                                                        boxColour, bm->boardData->width, bm->boardData->height);
  if (sol && cpuAI) AddBackStoneCounts(bm, *sol);
  return sol;
}

void SlotForChip::MatchAnalizBoard(BoardSolutions& out, bool cpuAI) {
  out.count = 0;
  const BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData) return;
  const PlayController* gm = PlayController::main.Get();
  SnapshotReader rd;
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      const int k = y + x * kMaxHeight;
      Chip* piece = nullptr;
      rd.join[k] = JoinColour(bm, gm, x, y, &piece);
      rd.potential[k] = static_cast<int8_t>(piece ? piece->GetPotential() : 0);
      rd.muteki[k] = piece && piece->IsMuteki();
    }
  }
  // Most cells of a board at rest match nothing: a branch-free look at their eight nearest
  // cells leaves only those that complete a run of three or a box for the full test. The
  // colours sit in a grid with two cells of margin that joins nothing.
  constexpr int kPad = 2, kSide = kMaxWidth + 2 * kPad;
  int8_t grid[kSide][kSide];
  for (auto& column : grid)
    for (int8_t& c : column) c = kNoJoin;
  for (int x = 0; x < kMaxWidth; ++x)
    for (int y = 0; y < kMaxHeight; ++y) grid[x + kPad][y + kPad] = rd.join[y + x * kMaxHeight];

  const int w = bm->boardData->width, h = bm->boardData->height;
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      const int k = y + x * kMaxHeight;
      const int8_t c = rd.join[k];
      if (c == kNoJoin || rd.muteki[k]) continue;
      const int gx = x + kPad, gy = y + kPad;
      auto eq = [&](int dx, int dy) { return static_cast<int>(grid[gx + dx][gy + dy] == c); };
      const int l1 = eq(-1, 0), l2 = eq(-2, 0), r1 = eq(1, 0), r2 = eq(2, 0);
      const int d1 = eq(0, -1), d2 = eq(0, -2), u1 = eq(0, 1), u2 = eq(0, 2);
      const int any = (l1 & l2) | (l1 & r1) | (r1 & r2) | (d1 & d2) | (d1 & u1) | (u1 & u2) | (eq(-1, 1) & u1 & l1) |
                      (eq(1, -1) & d1 & r1) | (eq(1, 1) & u1 & r1) | (eq(-1, -1) & d1 & l1);
      if (!any) continue;
      if (auto r = Analyse(rd, x, y, c, rd.potential[k], c, w, h)) {
        PlayController::Solution& found = out.items[out.count++];
        found = *r;
        if (cpuAI) AddBackStoneCounts(bm, found);
      }
    }
  }
}

}  // namespace oak
