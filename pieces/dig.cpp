/*
 * Carries a dig block from its board kind to the release of what it hides. The kind gives the
 * starting level, accepted hits wear it down, and the last one starts Release, which runs as a
 * task over several frames. Release gives the cell back and then branches on the run that
 * blockType belongs to: a goal item is thrown, cells around are blasted, moves are granted or a
 * column is cleared. Plain earth matches no branch and just disappears.
 */
#include "pieces/dig.h"

#include <cstdlib>
#include <string>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/spawn_string_game_playing.h"
#include "shell/game_pools.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {
// Kinds outside the four runs get level 1, so one hit finishes them.
int LevelOf(IBlockType t) {
  for (const BlockRun& run : {kDiggingRun, kDiggingCandyRun, kDiggingBombRun, kDiggingTreasureRun})
    if (run.Contains(t)) return run.LevelOf(t);
  return 1;
}
}  // namespace

// Groups count from 0 but sprite names from 1: a bomb kind of group 1 at level 2 gives
// "obstacle_dig_bomb2_2". The clamp keeps the last number within 1 to 3.
std::string Dig::SpriteFor(IBlockType t, int level) {
  std::string what = "plain";
  if (kDiggingCandyRun.Contains(t)) what = "candy";
  if (kDiggingTreasureRun.Contains(t)) what = "treasure";
  if (kDiggingBombRun.Contains(t)) what = "bomb" + std::to_string(kDiggingBombRun.GroupOf(t) + 1);
  return "obstacle_dig_" + what + "_" + std::to_string(std::clamp(level, 1, 3));
}

void Dig::Initialize() {
  level = LevelOf(blockType);
  if (Slot* s = slot.Get()) s->gravity = false;
  BornNow();
  // Plain earth hides nothing and stays at 0; the kinds that hold something start at their full
  // level and follow it down in BlockCrush.
  targetLevel = KeepsTargetLevel() ? level : 0;
  SetSprite(SpriteFor(blockType, level));
}

void Dig::BlockCrush(int, int) {
  if (!AcceptEvent()) return;
  if (level <= 0) return;
  --level;
  if (KeepsTargetLevel()) targetLevel = level;
  if (level == 0) {
    SoundSFX::Play(SFXIndex::DigLastBlock);
  } else if (level == 1 || level == 2) {
    // The special sound belongs to the five-move block's drop to level 2 only; its drop to level 1
    // sounds like the others.
    SoundSFX::Play(level == 2 && blockType == IBlockType::Digging_HP3_Bomb2 ? SFXIndex::Dig5Move : SFXIndex::DigBlock);
  }
  if (level > 0) {
    SetSprite(SpriteFor(blockType, level));
    return;
  }
  if (destroying) return;
  // Set before the task starts, because Release spans several frames and must not be started
  // twice.
  destroying = true;
  ShowSprites(false);
  StartTask(Release());
}

// The longer axis decides: (2, 0) gives Right and (0, -2) gives Bottom. On a diagonal such as (-1,
// 1) the axes tie, and a coin toss picks Left or Top.
Side Dig::BlastSide(int dx, int dy) {
  const Side h = dx > 0 ? Side::Right : dx < 0 ? Side::Left : Side::Null;
  const Side v = dy > 0 ? Side::Top : dy < 0 ? Side::Bottom : Side::Null;
  if (std::abs(dx) > std::abs(dy)) return h;
  if (std::abs(dy) > std::abs(dx)) return v;
  return engine::Random::Global().Next(2) == 0 ? h : v;
}

void Dig::SlotClushDig(int x, int y, int id, bool isPaintJelly, Side dir) {
  // The board's own size bounds the blast: a smaller board has no cells beyond it.
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->GetSlot(x, y)) return;
  bm->SlotCrush(
      x, y,
      {.scoreType = ScoreType::ChipCrushByItemBlock, .fromCrushId = id, .crushDir = dir, .doPaintJelly = isPaintJelly});
}

engine::Task<> Dig::Release() {
  // Position and jelly state are copied while the block still holds its cell; the blasts after
  // ReleaseCell work from these copies.
  Slot* s = slot.Get();
  BoardManager* bm = BoardManager::main.Get();
  GameMain* gm = Gm();
  const int x = s ? s->x : 0, y = s ? s->y : 0;
  const bool jelly = s && s->IsPaintedJelly;
  // The cell is given back first: the blasts below reach it as an ordinary cell.
  ReleaseCell();
  const bool treasure = kDiggingTreasureRun.Contains(blockType);
  if (kDiggingCandyRun.Contains(blockType) || treasure) {
    CollectBlockType goal = CollectBlockType::DiggingCandy;
    SpawnStringGamePlayingType fxKind = SpawnStringGamePlayingType::EffectDiggingCollect;
    if (treasure) {
      const int g = kDiggingTreasureRun.GroupOf(blockType);
      goal = g == 0   ? CollectBlockType::DiggingTreasure_G1
             : g == 1 ? CollectBlockType::DiggingTreasure_G2
                      : CollectBlockType::DiggingTreasure_G3;
      // Adds the group to the G1 effect, so the treasure effects must stay consecutive in the
      // enum, in group order.
      fxKind = static_cast<SpawnStringGamePlayingType>(
          static_cast<int>(SpawnStringGamePlayingType::EffectDiggingCollectTreasureG1) + g);
    }
    // The goal is announced before the half-second wait and the item thrown after it. The game is
    // looked up again then, since it may have gone in the meantime.
    if (gm) gm->PrevThrowCollectItem(goal);
    engine::Ref<engine::GameObject> fx = PlayEffect(fxKind, Position(), 0);
    co_await engine::Seconds(0.5f);
    if (GameMain* g = Gm()) g->ThrowCollectItem(fx.Get(), goal, 0, fx ? PoolGamePlaying() : nullptr);
  } else if (kDiggingBombRun.Contains(blockType) && bm) {
    const int kind = kDiggingBombRun.GroupOf(blockType);
    if (kind == 0) {
      PlayEffect(SpawnStringEffectType::BombCrushRed, Position(), 1.0f);
      // Together with the four cells two steps out, this hits a diamond of 12 cells around the
      // bomb. The bomb's own cell follows last, with includeCrushChip off.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx != 0 || dy != 0) SlotClushDig(x + dx, y + dy, 0, jelly, BlastSide(dx, dy));
      for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
        SlotClushDig(x + dx, y + dy, 0, jelly, BlastSide(dx, dy));
      bm->SlotCrush(x, y, {.scoreType = ScoreType::CrushItem3x3, .includeCrushChip = false});
    } else if (kind == 1) {
      if (CPanelGameUI* ui = CPanelGameUI::Instance()) {
        // The five moves come by one route only: through the panel's flying effect if there is a
        // panel, otherwise added directly.
        ui->ThrowPurchasedItemEffectForDigging(SpawnStringEffectType::SuccessBuy5Move, 5, Position(), false);
      } else if (gm) {
        gm->IncreaseMoveCount(5);
      }
      if (gm) gm->life.IsGettingItem = true;
    } else {
      PlayEffect(SpawnStringEffectType::VBombCrushRed, Position(), 1.2f);
      const int h = bm->boardData ? bm->boardData->height : 0;
      // Walks up and down at once. Going to height - 1 reaches both edges from any row: with
      // height 9 and y = 2, the upward side ends at row 8 while the downward side runs out after
      // row 0 and is skipped by the slot check. Without board data h is 0 and only the bomb's own
      // cell is crushed.
      for (int i = 1; i < h; ++i) {
        if (bm->GetSlot(x, y + i))
          bm->SlotCrush(x, y + i, {.fromCrushId = 0, .crushDir = Side::Top, .doPaintJelly = true});
        if (bm->GetSlot(x, y - i))
          bm->SlotCrush(x, y - i, {.fromCrushId = 0, .crushDir = Side::Bottom, .doPaintJelly = true});
      }
      bm->SlotCrush(x, y, {.scoreType = ScoreType::CrushItem4x1, .includeCrushChip = false});
    }
  }
  engine::GameObject::Destroy(gameObject(), 2.0f);
}

void DigBlank::Initialize() {
  if (Slot* s = slot.Get()) s->gravity = false;
  BornNow();
  SetSprite("block_blank");
}

}  // namespace oak
