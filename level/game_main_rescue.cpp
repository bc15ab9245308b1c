// The rescue goal: gingerman figures lying under areas of cells are freed when none of their
// cells is covered any more, then fly to their goal icon.
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/game_enums.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "level/game_main.h"
#include "pieces/block_interface.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {
// Blocks that keep a figure covered.
bool Covers(const BlockInterface* b) {
  if (!b || b->destroying) return false;
  const IBlockType t = b->blockType;
  return t == IBlockType::ChocolateJail || t == IBlockType::GreenSlimeChild ||
         (t >= IBlockType::SpriteDrink_1_HP1 && t <= IBlockType::SpriteDrink_6_HP3);
}
}  // namespace

void GameMain::CheckRescueGingerMan(int x, int y) {
  BoardManager* bm = BoardManager::main.Get();
  const MapBoardData* d = bm ? bm->boardData : nullptr;
  if (!d || !InBoard(x, y)) return;
  const RescueGingerManSize size = d->rescueGinerManSize[x][y];
  if (size == RescueGingerManSize::Null) return;
  const int w = GetRescueGingerManSizeWidth(size), h = GetRescueGingerManSizeHeight(size);
  const int ax = x - d->rescueGingerManSubPosX[x][y], ay = y + d->rescueGingerManSubPosY[x][y];
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      const Slot* s = bm->GetSlotFromSlotPosition(ax + j, ay - i);
      if (!s) continue;
      if (Covers(s->GetBlock()) || s->IsExistRockCandy()) return;
    }
  }
  const Slot* anchor = bm->GetSlotFromSlotPosition(ax, ay);
  if (!anchor) return;
  const std::string key = std::to_string(anchor->x) + "x" + std::to_string(anchor->y);
  auto it = bm->ObjRescueGingerMan.find(key);
  if (it == bm->ObjRescueGingerMan.end()) return;
  engine::Ref<engine::GameObject> figure = it->second;
  // Removed first: a second check of the same area finds nothing to free.
  bm->ObjRescueGingerMan.erase(it);
  StartTask(AnimateRescueGingerManObject(figure, size));
}

engine::Task<> GameMain::AnimateRescueGingerManObject(engine::Ref<engine::GameObject> objBear,
                                                      RescueGingerManSize size) {
  engine::GameObject* go = objBear.Get();
  if (!go) co_return;
  PrevThrowCollectItem(CollectBlockType::RescueGingerMan);
  const bool wide = GetRescueGingerManSizeWidth(size) > GetRescueGingerManSizeHeight(size);
  if (auto* anim = go->Get<engine::Animator>()) anim->SetTrigger(wide ? "Rotation" : "NoRotation");
  std::vector<engine::SpriteRenderer*> renderers;
  go->GetAllInChildren<engine::SpriteRenderer>(renderers);
  for (engine::SpriteRenderer* r : renderers) r->SetSortingLayerName("GameEffect");
  SoundSFX::Play(SFXIndex::GingerManRemove);
  const engine::Vector3 lastPos = go->transform()->position();
  co_await engine::Seconds(1);
  // The pending count already dropped: a figure destroyed meanwhile (the board cleared under
  // it) still flies, from where it lay, so the goal is never left waiting for it.
  go = objBear.Get();
  ThrowCollectItemFrom(go, CollectBlockType::RescueGingerMan, 0.1f, nullptr,
                       go ? go->transform()->position() : lastPos);
}

}  // namespace oak
