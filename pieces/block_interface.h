#pragma once
// The obstacle that sits on a cell: what the board asks of every block. Each kind sets itself up
// on its cell (Initialize), takes hits (BlockCrush) and says whether a crush of a neighbouring
// empty cell reaches it.
#include "board/animation_object.h"
#include "data/game_enums.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace oak {

class Slot;

class BlockInterface : public AnimationObject {
 public:
  IBlockType blockType = IBlockType::None;
  bool destroying = false;  // set by Crush, true while the block is being removed
  engine::Ref<Slot> slot;
  // The block's level as homing pieces see it: a flight aiming at a block with levels to spare
  // takes one off instead of reserving the cell. 0 for kinds that keep no level.
  int targetLevel = 0;

  // Sets the block up on its cell; the board sets `slot` first.
  virtual void Initialize() {}
  // One hit from a crush of colour id fromCrushId (-1 for none).
  virtual void BlockCrush(int fromCrushId, int subId) {}
  virtual bool CanBeCrushedByNearSlot() { return false; }
  // Brings targetLevel back in line with the block's state (a flight has landed).
  virtual void SetLevel() {}

  // The board's turn after a move hands each obstacle kind its step (GameMain runs them in
  // order: rails, crows, pastry bags, green slime). A kind without that step does nothing.
  // A crow hops now; the hops of all crows run at once.
  virtual void MoveCrow() {}
  // A pastry bag throws its chocolate; the turn waits for the last bag's throw to end.
  virtual engine::Task<> ShotChocolate() { co_return; }
  // A green-slime parent starts its breeding (not waited for).
  virtual void Breeding() {}
  // A number-chocolate block whose order number is inOrder comes alive.
  virtual void ActiveNumberChocolate(int inOrder) {}

  // Marks the block as being removed and clears its cell in the board's block grid.
  void Crush();

  void OnDespawned() override { destroying = false; }
};

}  // namespace oak
