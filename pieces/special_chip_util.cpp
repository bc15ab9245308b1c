/*
 * Shows short pooled effects for special pieces and answers questions about board cells. The show
 * functions do nothing when the spawn gives no object. Otherwise they place it and either give it
 * back after a delay or, for the rainbow's use object, keep it in a reference until
 * ReturnRainbowUse.
 */
#include "pieces/special_chip_util.h"

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"

namespace oak {

void ShowEffectAt(int effectType, engine::Vector3 at, float seconds) {
  if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObject(effectType)) {
    fx->transform()->SetPosition(at);
    engine::Pools::Despawn(fx, seconds);
  }
}

void ShowMakeEffect(Chip& piece, int makeType, float holdSeconds) {
  if (engine::GameObject* fx = SpawnStringBlock::GetSpawnBlockObject(makeType)) {
    fx->transform()->SetPosition(piece.transform()->position());
    fx->transform()->SetLocalScale(engine::Vector3::one());
    engine::Pools::Despawn(fx, GameMain::BlockDropDelayTime + holdSeconds);
  }
}

void ShowRainbowUse(Chip& effect, engine::Ref<engine::GameObject>& held) {
  if (engine::GameObject* use = SpawnStringBlock::GetSpawnBlockObject(SpawnStringBlockType::RainbowBombUse)) {
    use->SetParent(effect.gameObject(), false);
    use->transform()->SetLocalPosition({});
    use->transform()->SetLocalScale(Chip::baseScale);
    held = use;
  }
}

void ReturnRainbowUse(engine::Ref<engine::GameObject>& held) {
  // An object already inactive is not given back again; the reference is cleared either way, so a
  // second call finds nothing to return.
  if (engine::GameObject* u = held.Get(); u && u->activeSelf()) engine::Pools::Despawn(u);
  held.Reset();
}

CellOf CellOfPiece(const Chip& piece) {
  CellOf c;
  // Without a slot x and y stay 0, which are also the numbers of a real cell, so callers must look
  // at valid first.
  if (Slot* s = piece.GetSlot()) {
    c.x = s->x;
    c.y = s->y;
    c.valid = true;
    c.jelly = s->IsPaintedJelly;
  }
  return c;
}

bool InsideBoard(int x, int y) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData) return false;
  // A width of 9 allows x from 0 to 8.
  return x >= 0 && y >= 0 && x < bm->boardData->width && y < bm->boardData->height;
}

}  // namespace oak
