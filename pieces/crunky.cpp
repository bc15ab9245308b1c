/*
 * Each accepted hit takes one level off the cracker and swaps its sprite. The hit that reaches
 * zero counts for the goal, hides the sprites and gives up the cell.
 */
#include "pieces/crunky.h"

#include "board/slot.h"
#include "level/game_main.h"
#include "shell/sound_sfx.h"

namespace oak {

const char* Crunky::SpriteFor(int level) {
  switch (level) {
    case 1: return "obstacle_crunky_1";
    case 2: return "obstacle_crunky_2";
    default: return "obstacle_crunky_3";
  }
}

void Crunky::Initialize() {
  if (kCrunkyRun.Contains(blockType)) level = kCrunkyRun.LevelOf(blockType);
  targetLevel = level;
  BornNow();
  if (Slot* s = slot.Get()) s->gravity = false;
  SetSprite(SpriteFor(level));
}

void Crunky::BlockCrush(int, int) {
  if (!AcceptEvent()) return;
  // A cracker at zero is spent, so a further hit cannot push the level negative or count for the
  // goal twice.
  if (level <= 0) return;
  --level;
  targetLevel = level;
  if (level > 0) {
    SoundSFX::Play(SFXIndex::CrackerRemove);
    SetSprite(SpriteFor(level));
    return;
  }
  SoundSFX::Play(SFXIndex::CrackerRemoveLast);
  if (destroying) return;
  if (GameMain* gm = Gm()) gm->DecreaseCollect(CollectBlockType::Crunky, true);
  ShowSprites(false);
  LeaveCell(1.0f);
}

}  // namespace oak
