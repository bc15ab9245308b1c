#include "board/slot_gravity.h"

#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/map_limits.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "level/game_main.h"

namespace oak {

void SlotGravity::Awake() {
  slot = gameObject()->Get<Slot>();
  slotForChip = gameObject()->Get<SlotForChip>();
}

bool SlotGravity::CanSlideInto(const Slot* t) const {
  return t && t->gravity && !t->isPausingGravity && !t->GetChip() && t->GetShadow() && !t->GetChipShadow();
}

bool SlotGravity::GravityReaction() {
  bool moved = false;
  const GameMain* gm = GameMain::main.Get();
  Slot* s = slot.Get();
  SlotForChip* holder = slotForChip.Get();
  while (gm && s && gm->CanIGravity()) {
    // A paused cell passes nothing on, as it receives nothing.
    if (!holder || s->isPausingGravity) return moved;
    Chip* piece = holder->GetChip();
    chip = piece;
    if (!piece || !piece->canMove || !piece->IsAtCell()) return moved;
    Slot* d = s->GetNearSlotDropDown();
    if (d && d->gravity && !d->GetChip() && !d->isPausingGravity) {
      d->SetChip(piece);
      moved = true;
      continue;  // this cell is empty now: the next round stops at once
    }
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
  const bool value = ComputeShadow();
  std::vector<SlotGravity*> all;
  root->GetAllInChildren<SlotGravity>(all, true);
  for (SlotGravity* g : all) g->shadow = value;
}

}  // namespace oak
