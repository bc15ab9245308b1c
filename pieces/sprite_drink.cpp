/*
 * Handles a drink obstacle with a colour and one to three levels. Hits of its colour, and forced
 * hits, end in Lower, which keeps Level, blockType and the sprite in step until the last level
 * breaks and the block leaves its cell.
 */
#include "pieces/sprite_drink.h"

#include <algorithm>
#include <string>

#include "board/slot.h"
#include "level/game_main.h"

namespace oak {

std::string SpriteDrink::SpriteFor(int id, int level) {
  return "obstacle_drink_" + std::to_string(std::clamp(id, 0, 5)) + "_" + std::to_string(std::clamp(level, 1, 3));
}

void SpriteDrink::Initialize() {
  BornNow();
  if (Slot* s = slot.Get()) s->gravity = false;
  if (kSpriteDrinkRun.Contains(blockType)) {
    DrinkID = kSpriteDrinkRun.GroupOf(blockType);
    Level = kSpriteDrinkRun.LevelOf(blockType);
  }
  SetSprite(SpriteFor(DrinkID, Level));
}

// The incoming level counts from 0 while Level counts from 1: level 2 becomes Level 3, and 5 is
// clamped to 3 as well.
void SpriteDrink::Initialize(int id, int level) {
  Initialize();
  DrinkID = std::clamp(id, 0, 5);
  Level = std::clamp(level + 1, 1, 3);
  blockType = kSpriteDrinkRun.At(DrinkID, Level);
  SetSprite(SpriteFor(DrinkID, Level));
}

void SpriteDrink::BlockCrush(int fromCrushId, int subId) {
  if (!AcceptEvent()) return;
  if (DrinkID != fromCrushId && DrinkID != subId) return;
  Lower();
}

void SpriteDrink::CrushByForce() { Lower(); }

void SpriteDrink::Lower() {
  if (destroying || Level <= 0) return;
  --Level;
  if (Level > 0) {
    blockType = kSpriteDrinkRun.At(DrinkID, Level);
    if (Slot* s = slot.Get()) s->SetBlock(this);  // the grid keeps the remaining level
    SetSprite(SpriteFor(DrinkID, Level));
    return;
  }
  if (GameMain* gm = Gm()) gm->DecreaseCollect(CollectBlockType::CarbonatedDrink, true);
  // Slot and position are read before LeaveCell, for the rescue check afterwards.
  Slot* s = slot.Get();
  const int x = s ? s->x : -1, y = s ? s->y : -1;
  LeaveCell(0);
  if (GameMain* gm = Gm(); gm && s) gm->CheckRescueGingerMan(x, y);
}

}  // namespace oak
