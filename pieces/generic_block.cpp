/*
 * Runs a simple obstacle from static tables keyed by blockType: how many layers it has, which goal
 * it counts for, which sprite it shows and whether homing pieces aim by its level. Initialize
 * fills layers from them, and each hit lowers layers until the last one counts for the goal and
 * frees the cell. A kind that starts with no layers ignores hits and stays.
 */
#include "pieces/generic_block.h"

#include <algorithm>

#include "board/slot.h"
#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "level/game_main.h"

namespace oak {

// Zero means permanent, not already broken: BlockCrush returns at once for such a kind. Kinds
// named in neither the switch nor the runs take one hit.
int GenericBlock::LayersOf(IBlockType t) {
  switch (t) {
    case IBlockType::Crunky_HP1: return 1;
    case IBlockType::Crunky_HP2: return 2;
    case IBlockType::Crunky_HP3: return 3;
    case IBlockType::DiggingBlank:
    case IBlockType::CandyFactory_1:
    case IBlockType::CandyFactory_2:
    case IBlockType::CandyFactory_3:
    case IBlockType::CandyFactory_4:
    case IBlockType::CandyFactory_5:
    case IBlockType::CandyFactory_6: return 0;
    default: break;
  }
  // Dig blocks, treasure dig blocks and drink cans by hit points.
  for (const BlockRun& run : {kDiggingRun, kDiggingCandyRun, kDiggingBombRun, kDiggingTreasureRun, kSpriteDrinkRun}) {
    if (run.Contains(t)) return run.LevelOf(t);
  }
  return t == IBlockType::None ? 0 : 1;
}

CollectBlockType GenericBlock::GoalOf(IBlockType t) {
  switch (t) {
    case IBlockType::ChocolateJail: return CollectBlockType::ChocolateJail;
    case IBlockType::Crunky_HP1:
    case IBlockType::Crunky_HP2:
    case IBlockType::Crunky_HP3: return CollectBlockType::Crunky;
    case IBlockType::RescueFriend: return CollectBlockType::RescueFriend;
    case IBlockType::Crow: return CollectBlockType::Crow;
    case IBlockType::MagicalCrow: return CollectBlockType::MagicalCrow;
    case IBlockType::PastryBag: return CollectBlockType::PastryBag;
    case IBlockType::Pocket: return CollectBlockType::PocketCandy;
    default: break;
  }
  if (kDiggingCandyRun.Contains(t)) return CollectBlockType::DiggingCandy;
  // Kinds outside the treasure run must get a group other than 0 to 2 here, or the drink and
  // number chocolate tests below would never be reached.
  switch (kDiggingTreasureRun.GroupOf(t)) {
    case 0: return CollectBlockType::DiggingTreasure_G1;
    case 1: return CollectBlockType::DiggingTreasure_G2;
    case 2: return CollectBlockType::DiggingTreasure_G3;
    default: break;
  }
  if (kSpriteDrinkRun.Contains(t)) return CollectBlockType::CarbonatedDrink;
  if (kNumberChocolateRun.Contains(t)) return CollectBlockType::NumberChocolate;
  return CollectBlockType::Null;
}

// The jail and the blank are chosen by kind, whatever their layers. For the rest, 0 layers shows
// the fixed block and anything above 2 shares the three-hit sprite.
const char* GenericBlock::SpriteFor(IBlockType t, int layers) {
  if (t == IBlockType::ChocolateJail) return "block_jail";
  if (t == IBlockType::DiggingBlank) return "block_blank";
  switch (layers) {
    case 0: return "block_fixed";
    case 1: return "block_hp1";
    case 2: return "block_hp2";
    default: return "block_hp3";
  }
}

bool GenericBlock::KeepsTargetLevel(IBlockType t) {
  return kCrunkyRun.Contains(t) || kDiggingCandyRun.Contains(t) || kDiggingBombRun.Contains(t) ||
         kDiggingTreasureRun.Contains(t);
}

bool GenericBlock::ResetsTargetLevel(IBlockType t) { return kCrunkyRun.Contains(t); }

void GenericBlock::SetLevel() {
  if (ResetsTargetLevel(blockType)) targetLevel = layers;
}

void GenericBlock::Show() {
  if (auto* r = gameObject()->Get<engine::SpriteRenderer>()) r->SetSprite(SpriteFor(blockType, layers));
}

void GenericBlock::Initialize() {
  layers = LayersOf(blockType);
  targetLevel = KeepsTargetLevel(blockType) ? layers : 0;
  // Every stand-in block holds its cell still: nothing falls into it or out of it.
  if (Slot* s = slot.Get()) s->gravity = false;
  Show();
}

// Crunky_HP2 starts at 2: the first hit leaves layers and targetLevel at 1 and shows "block_hp1";
// the second brings both to 0, counts for the Crunky goal and removes the block.
void GenericBlock::BlockCrush(int fromCrushId, int subId) {
  if (destroying || layers <= 0) return;
  layers = std::max(0, layers - 1);
  if (KeepsTargetLevel(blockType)) targetLevel = layers;
  if (layers > 0) {
    Show();
    return;
  }
  Crush();
  CollectBlockType goal = GoalOf(blockType);
  if (goal != CollectBlockType::Null) {
    if (GameMain* gm = GameMain::main.Get()) gm->DecreaseCollect(goal, true);
  }
  Remove();
}

void GenericBlock::Remove() {
  if (Slot* s = slot.Get()) {
    // The cell is cleared only if it still holds this block, so a block that has taken its place
    // is not wiped out.
    if (s->GetBlock() == this) s->SetBlock(nullptr);
    s->gravity = true;
  }
  // Comes after the cell is emptied and its gravity restored, so that the shading is worked out
  // from the new state.
  SlotGravity::Reshading();
  engine::GameObject::Destroy(gameObject());
}

}  // namespace oak
