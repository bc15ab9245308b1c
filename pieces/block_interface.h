#pragma once
// The obstacle that sits on a cell: what the board asks of every block. Each kind sets itself up
// on its cell (Initialize), takes hits (BlockCrush) and says whether a crush of a neighbouring
// empty cell reaches it.
#include "board/animation_object.h"
#include "data/booster_type.h"
#include "data/game_enums.h"
#include "engine/core/object.h"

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

  virtual bool EnableBoosterHammer() const { return false; }
  virtual bool EnableBoosterCandyPack() const { return false; }
  bool EnableBoosterCandyCrane() const { return false; }
  // Whether a booster of the type would change anything here; a booster tapped on a block that
  // says no is not used up. The hammer asks EnableBoosterHammer; the rest hit every kind that a
  // hit reaches at all (a dig blank and the like take none).
  virtual bool CanBeHitByBooster(BoosterType type) const {
    return type == BoosterType::Hammer ? EnableBoosterHammer() : TakesHits();
  }
  // A hit on the cell reaches this block and can change it.
  virtual bool TakesHits() const { return true; }
  // A number-chocolate block whose order number is inOrder comes alive; other kinds ignore it.
  virtual void ActiveNumberChocolate(int /*inOrder*/) {}

  // Marks the block as being removed and clears its cell in the board's block grid.
  void Crush();

  void OnDespawned() override { destroying = false; }
};

}  // namespace oak
