/*
 * Holds a cell's piece in place by switching off the cell's falling, and breaks on a hit:
 * BlockCrush counts the goal and hides the sprites, then Break leaves the cell after a delay.
 */
#include "pieces/chocolate_jail.h"

#include "board/slot.h"
#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/task/task.h"
#include "level/game_main.h"
#include "shell/sound_sfx.h"

namespace oak {

void ChocolateJail::Initialize() {
  Slot* s = slot.Get();
  if (s) {
    gravity = s->slotGravity;
    s->gravity = false;
  }
  if (SlotGravity* g = gravity.Get()) g->SetEnabled(false);
  aniType = IdleAnimationType::ChocolateJail;
  BornNow();
}

void ChocolateJail::BlockCrush(int, int) {
  // A hit is ignored while breaking, or when the event count still equals the stored one.
  if (destroying || eventCountBorn == EventCount()) return;
  destroying = true;
  eventCountBorn = EventCount();
  if (GameMain* gm = Gm()) {
    gm->PrevThrowCollectItem(CollectBlockType::ChocolateJail);
    gm->DecreaseCollect(CollectBlockType::ChocolateJail, false);
  }
  SoundSFX::Play(SFXIndex::ChocolateJailRemove);
  ShowSprites(false);
  StartTask(Break());
}

engine::Task<> ChocolateJail::Break() {
  co_await engine::Seconds(0.5f);
  Slot* s = slot.Get();
  // The coordinates are copied before the jail leaves the cell, because the rescue check needs
  // them afterwards.
  const int x = s ? s->x : -1, y = s ? s->y : -1;
  LeaveCell(0);
  if (GameMain* gm = Gm(); gm && s) gm->CheckRescueGingerMan(x, y);
}

void ChocolateJail::OnDestroy() {
  if (SlotGravity* g = gravity.Get()) g->SetEnabled(true);
}

}  // namespace oak
