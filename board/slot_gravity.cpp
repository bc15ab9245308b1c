/*
 * Moves resting pieces one cell onward per frame and lets cells with nothing to do sleep. Update
 * tries to pass the piece on, then sleeps if the cells below offer no opening. Sleeping relies on
 * the feeder lists built by Relink: when a piece leaves a cell, the holder's SetChip wakes the
 * cells listed there, and a cell that receives a piece is woken directly. The shadow flag, one
 * value for the whole board, is kept on each component.
 */
#include "board/slot_gravity.h"

#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/map_limits.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"

namespace oak {

void SlotGravity::Awake() {
  slot = gameObject()->Get<Slot>();
  slotForChip = gameObject()->Get<SlotForChip>();
}

// Stricter than the straight drop: the target must also report shadow and have no piece coming
// down its own chain, otherwise a sliding piece would take the place of one about to arrive.
bool SlotGravity::CanSlideInto(const Slot* t) const {
  return t && t->gravity && !t->isPausingGravity && !t->GetChip() && t->GetShadow() && !t->GetChipShadow();
}

// The result reports straight drops only; a diagonal slide leaves it false.
bool SlotGravity::GravityReaction() {
  bool moved = false;
  const PlayController* gm = PlayController::main.Get();
  Slot* s = slot.Get();
  SlotForChip* holder = slotForChip.Get();
  while (gm && s && gm->CanIGravity()) {
    // A paused cell passes nothing on, as it receives nothing.
    if (!holder || s->isPausingGravity) return moved;
    Chip* piece = holder->GetChip();
    chip = piece;
    // A piece still travelling into this cell is not handed on until it has arrived.
    if (!piece || !piece->canMove || !piece->IsAtCell()) return moved;
    Slot* d = s->GetNearSlotDropDown();
    if (d && d->gravity && !d->GetChip() && !d->isPausingGravity) {
      d->SetChip(piece);
      moved = true;
      continue;  // this cell is empty now: the next round stops at once
    }
    // The lock stops slides only, as the straight drop was tried above.
    if (!s->DropLock()) {
      Slot* left = s->GetNearSlotDropDownLeft();
      Slot* right = s->GetNearSlotDropDownRight();
      // The random order only matters when a slide can happen, so nothing is drawn otherwise.
      if (CanSlideInto(left) || CanSlideInto(right)) {
        bool leftFirst = engine::Random::Global().Value() > 0.5f;
        Slot* first = leftFirst ? left : right;
        Slot* second = leftFirst ? right : left;
        // The second slide is tried even after the first: with both free the piece ends there.
        if (CanSlideInto(first)) first->SetChip(piece);
        if (CanSlideInto(second)) second->SetChip(piece);
      }
    }
    return moved;
  }
  return moved;
}

void SlotGravity::Update() {
  GravityReaction();
  if (linked_ && !MayAct()) Sleep();
}

// Looks only at whether a target is empty, not at pauses, locks or shadow. A cell held up by one
// of those stays awake and retries each frame, so it needs no wake when the hold ends.
bool SlotGravity::MayAct() const {
  const Slot* s = slot.Get();
  const SlotForChip* holder = slotForChip.Get();
  if (!s || !holder) return true;  // not a whole cell: never put to sleep
  if (!holder->GetChip()) return false;
  auto open = [](const Slot* t) { return t && !t->GetChip(); };
  return open(s->GetNearSlotDropDown()) || open(s->GetNearSlotDropDownLeft()) || open(s->GetNearSlotDropDownRight());
}

void SlotGravity::WakeCell(const Slot* cell) {
  if (SlotGravity* g = cell ? cell->slotGravity.Get() : nullptr) g->Wake();
}

void SlotGravity::Unlink(const Slot* cell) {
  if (SlotGravity* g = cell ? cell->slotGravity.Get() : nullptr) {
    // With the flag cleared, Update cannot put the cell to sleep again before the next Relink.
    g->linked_ = false;
    g->Wake();
  }
}

void SlotGravity::WakeFeeders(const Slot* cell) {
  SlotGravity* g = cell ? cell->slotGravity.Get() : nullptr;
  if (!g) return;  // a cell without one is known to no sleeping cell
  for (int i = 0; i < g->feederCount_; ++i) {
    if (SlotGravity* f = g->feeders_[i].Get()) f->Wake();
  }
}

void SlotGravity::WakeAll() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) return;
  for (const auto& ref : bm->listGravity) {
    if (SlotGravity* g = ref.Get()) g->Wake();
  }
}

void SlotGravity::Relink(BoardManager& bm) {
  // The old list is released first, so a component that drops out of it is not left asleep with
  // nobody to wake it.
  for (const auto& ref : bm.listGravity) {
    if (SlotGravity* g = ref.Get()) {
      g->linked_ = false;
      g->Wake();
    }
  }
  bm.listGravity.clear();
  if (engine::GameObject* root = bm.slotGroup.Get()) {
    std::vector<SlotGravity*> all;
    root->GetAllInChildren<SlotGravity>(all, true);
    for (SlotGravity* g : all) bm.listGravity.emplace_back(g);
  }
  // All counts are cleared before any list is filled, because each cell writes into its
  // neighbours' lists. With a downward drop and no walls, cell (3,5) enters itself at (3,4), (2,4)
  // and (4,4).
  for (const auto& ref : bm.listGravity) {
    if (SlotGravity* g = ref.Get()) g->feederCount_ = 0;
  }
  for (const auto& ref : bm.listGravity) {
    SlotGravity* g = ref.Get();
    const Slot* s = g ? g->slot.Get() : nullptr;
    if (!s) continue;
    g->linked_ = true;
    for (const Slot* n : {s->GetNearSlotDropDown(), s->GetNearSlotDropDownLeft(), s->GetNearSlotDropDownRight()}) {
      if (!n) continue;
      SlotGravity* ng = n->slotGravity.Get();
      if (!ng) {
        // One target that cannot record this cell is enough to keep it awake, since a piece
        // leaving that target would wake nobody here.
        g->linked_ = false;
        continue;
      }
      bool known = false;
      for (int i = 0; i < ng->feederCount_ && !known; ++i) known = ng->feeders_[i].Get() == g;
      if (known) continue;
      if (ng->feederCount_ == kMaxFeeders) {
        g->linked_ = false;  // more than a grid can hold: this cell stays awake
        continue;
      }
      ng->feeders_[ng->feederCount_++] = g;
    }
  }
  WakeAll();
}

// The first cell that is missing, without gravity, paused or without a drop-up neighbour makes the
// whole board true. False needs every column to pass up to its top or to an unblocked teleport
// target.
bool SlotGravity::ComputeShadow() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) return true;
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      Slot* c = bm->SlotAtKey(x * kMaxWidth + y);
      if (!c) return true;
      if (!c->GetBlock() && c->teleportTarget) break;  // the rest of this column is not looked at
      if (!c->gravity || !c->GetNearSlotDropUp() || c->isPausingGravity) return true;
    }
  }
  return false;
}

void SlotGravity::Shading() { shadow = ComputeShadow(); }

void SlotGravity::Reshading() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) return;
  engine::GameObject* root = bm->slotGroup.Get();
  if (!root) return;
  // Computed once and shared, since the scan does not depend on the cell asking.
  const bool value = ComputeShadow();
  std::vector<SlotGravity*> all;
  root->GetAllInChildren<SlotGravity>(all, true);
  for (SlotGravity* g : all) g->shadow = value;
}

}  // namespace oak
