#include "pieces/generic_block.h"

#include <algorithm>

#include "board/slot.h"
#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "level/game_main.h"

namespace oak {

int GenericBlock::LayersOf(IBlockType t) {
  const int v = static_cast<int>(t);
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
  if (v >= 21 && v <= 35) return (v - 21) % 3 + 1;  // dig blocks by hit points
  if (v >= 42 && v <= 50) return (v - 42) % 3 + 1;  // treasure dig blocks
  if (v >= 51 && v <= 68) return (v - 51) % 3 + 1;  // drink cans by level
  return t == IBlockType::None ? 0 : 1;
}

CollectBlockType GenericBlock::GoalOf(IBlockType t) {
  const int v = static_cast<int>(t);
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
  if (v >= 24 && v <= 26) return CollectBlockType::DiggingCandy;
  if (v >= 42 && v <= 44) return CollectBlockType::DiggingTreasure_G1;
  if (v >= 45 && v <= 47) return CollectBlockType::DiggingTreasure_G2;
  if (v >= 48 && v <= 50) return CollectBlockType::DiggingTreasure_G3;
  if (v >= 51 && v <= 68) return CollectBlockType::CarbonatedDrink;
  if (v >= 69 && v <= 75) return CollectBlockType::NumberChocolate;
  return CollectBlockType::Null;
}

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
  const int v = static_cast<int>(t);
  return (v >= 9 && v <= 11) || (v >= 24 && v <= 35) || (v >= 42 && v <= 50);
}

bool GenericBlock::ResetsTargetLevel(IBlockType t) {
  const int v = static_cast<int>(t);
  return v >= 9 && v <= 11;
}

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
    if (s->GetBlock() == this) s->SetBlock(nullptr);
    s->gravity = true;
  }
  SlotGravity::Reshading();
  engine::GameObject::Destroy(gameObject());
}

}  // namespace oak
