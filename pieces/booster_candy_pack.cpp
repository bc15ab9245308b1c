/*
 * Plays the candy pack's use as one task: wait for a tapped cell, drop the candy, shake the
 * camera, then clear the cell and start the rings in it. The booster stays armed through the
 * delays, and the item is spent only after the rings step, in the same frame.
 */
#include "pieces/booster_candy_pack.h"

#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "level/game_main.h"
#include "pieces/rainbow_mix_effects.h"
#include "pieces/spawn_string_block.h"
#include "shell/sound_sfx.h"

namespace oak {

void BoosterCandyPack::ForceStart() {
  // Set first, because the base picks the button's icon by type.
  boosterType = BoosterType::CandyPack;
  Booster::ForceStart();
}

void BoosterCandyPack::UseBooster(bool isTutorial) {
  if (ArmCellBooster(isTutorial, SFXIndex::GameItemButtonClickCandyBomb)) StartTask(Use());
}

void BoosterCandyPack::CancelBooster() {
  BaseCancelBooster();
  // Stops Use as well, so a cancel during the drop ends it before CompleteUseBooster and no item
  // is spent.
  StopAllTasks();
}

engine::Task<> BoosterCandyPack::Use() {
  engine::Ref<Slot> target;
  co_await WaitForTarget(&target);
  Slot* cell = target.Get();
  if (!cell) co_return;
  engine::Ref<engine::GameObject> drop;
  if (engine::Templates::Has(kAnimation)) {
    drop = engine::Templates::Instantiate(kAnimation);
    if (engine::GameObject* d = drop.Get())
      d->transform()->SetPosition(cell->transform()->position() + engine::Vector3{0, kDropHeight, 0});
  }
  ShowSelectEffect(false);
  SoundSFX::Play(SFXIndex::GameItemUseCandyBomb);
  co_await engine::Seconds(kLandDelay);
  GameMain* gm = GameMain::main.Get();
  engine::Camera* cam = gm ? gm->scene.GameEffectCamera.Get() : nullptr;
  if (!cam) cam = engine::Camera::main();
  if (cam) engine::Tweens::ShakePosition(cam->transform(), 0.3f, 3.0f, 10, 90.0f);
  co_await engine::Seconds(kAfterShake);
  // Looked up again: 0.16 + 2.14 = 2.3 seconds have passed and the cell may be gone.
  cell = target.Get();
  if (!cell) co_return;
  int colour = 0;
  engine::Ref<Chip> kept = ClearCellForEffect(*cell, colour);
  engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(SpawnStringBlockType::RainbowRainbowMixEffect);
  auto* rings = obj ? obj->Get<RainbowRainbowMixEffect>() : nullptr;
  SlotForChip* holder = cell->slotForChip.Get();
  // The rings need an empty holder; otherwise the pooled object goes straight back.
  if (rings && holder && !holder->GetChip()) {
    holder->SetChip(rings);
    rings->transform()->SetLocalPosition({});
    rings->BoosterKingCandyEffect();
  } else if (obj) {
    engine::Pools::Despawn(obj);
  }
  // Comes after the rings are placed, or the kept piece would take the free cell first.
  PutBack(*cell, kept);
  // The rings and the count off in one frame.
  CompleteUseBooster();
  ReleasePressedChip();
  if (engine::GameObject* d = drop.Get()) engine::GameObject::Destroy(d, 1.0f);
  if (GameMain* now = GameMain::main.Get()) now->TurnEndAfterUsingBooster();
}

}  // namespace oak
