/*
 * Compares two records of where a piece is: the pool's list of spawned objects and the link
 * between piece and cell.
 */
#include "tests/support/board_checks.h"

#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"

namespace oaktest {

int CountPiecesOutsideCells(const oak::BoardManager* bm) {
  engine::Pool* pool = engine::Pools::Get("Blocks");
  engine::GameObject* root = bm ? bm->slotGroup.Get() : nullptr;
  int bad = 0;
  std::vector<oak::Chip*> all;
  if (pool) pool->gameObject()->GetAllInChildren<oak::Chip>(all, true);
  if (root) root->GetAllInChildren<oak::Chip>(all, true);
  for (oak::Chip* c : all) {
    // Without a pool nothing counts as spawned, so each linked piece is then a mismatch.
    const bool spawned = pool && pool->IsSpawned(c->gameObject());
    const oak::SlotForChip* h = c->parentSlot.Get();
    // The link must hold three ways: piece to cell, cell to piece, and parent object.
    const bool linked = h && h->GetChip() == c && c->gameObject()->parent() == h->gameObject();
    if (spawned != linked) ++bad;
  }
  return bad;
}

}  // namespace oaktest
