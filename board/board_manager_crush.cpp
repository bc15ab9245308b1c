// Crushing cells, blocks and pieces, and the score a crush brings.
#include <algorithm>
#include <cstdint>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/task/task.h"
#include "level/score_manager.h"
#include "pieces/block_interface.h"
#include "pieces/bomb_mix_effect.h"
#include "shell/utils.h"

namespace oak {

namespace {
// Falls back to Score when no level is loaded, so callers need no null check of their own.
GoalTarget Goal() { return MapData::main ? MapData::main->target : GoalTarget::Score; }
}  // namespace

// The result is BlockCrush's: true means a block here took its first hit. A destroyed piece alone
// gives false, and so does a cell that cannot be crushed.
bool BoardManager::SlotCrush(int x, int y, const SlotHit& hit) {
  bool radius = hit.radius;
  if (boardData) {
    // Told before the canBeCrush test, so a hit on a cell that refuses the crush still reaches
    // these triggers.
    for (auto& m : boardData->listMovingSlot) m.CheckTriggerCrushSlot(x, y);
    for (auto& r : boardData->listRotationSlot) r.CheckTriggerCrushSlot(x, y);
  }
  Slot* cell = GetSlot(x, y);
  if (cell) {
    if (!cell->canBeCrush) return false;
    if (BlockInterface* b = cell->GetBlock()) {
      // BlockCrush spreads to the neighbours only when it finds no block here, so clearing radius
      // matters if this block is gone by the time it looks.
      if (b->blockType == IBlockType::ChocolateJail || b->blockType == IBlockType::GreenSlimeChild) radius = false;
    } else {
      switch (Goal()) {
        case GoalTarget::RescueVS: {
          const PlayController* gm = PlayController::main.Get();
          if (gm && gm->turn.currentTurn != VSTurn::Player) {
            cell->RockCandyFill();
          } else {
            cell->RockCandyCrush();
          }
          break;
        }
        case GoalTarget::Jelly:
          if (hit.doPaintJelly) cell->PaintJelly(true);
          break;
        default: cell->RockCandyCrush(); break;
      }
    }
  }
  if (hit.includeCrushChip && cell) {
    if (Chip* piece = cell->GetChip(); piece && !piece->IsMuteki()) {
      // Every hit on a piece scores, but a combination effect in its cell is no piece to hit.
      if (!engine::ComponentAs<const BombMixEffect>(piece))
        SetScore(x, y, hit.scoreType, piece->id, hit.addScoreBlockCount);
      // A line bomb already firing is not turned again: a second hit would restart it as the
      // other kind and count it for the colour goals twice.
      if (piece->gameObject()->activeInHierarchy() && !piece->destroing) {
        // An HBomb hit from Left or Right is swapped for a ColorVBomb, while one hit from Top
        // keeps its kind. When AddPowerup gives nothing back, the old piece is the one destroyed
        // below.
        if (piece->chipType == ChipType::HBomb && (hit.crushDir == Side::Right || hit.crushDir == Side::Left)) {
          if (Chip* turned = AddPowerup(x, y, Powerup::ColorVBomb, -1)) piece = turned;
        } else if (piece->chipType == ChipType::VBomb && (hit.crushDir == Side::Top || hit.crushDir == Side::Bottom)) {
          if (Chip* turned = AddPowerup(x, y, Powerup::ColorHBomb, -1)) piece = turned;
        }
        // A piece that went back to its pool in the turn above is not destroyed again.
        if (piece->gameObject()->activeInHierarchy())
          piece->DestroyChip(hit.fromCrushId, hit.crushDir, false, hit.isSpecialBlock);
      }
    }
  }
  return BlockCrush(x, y, radius, hit.fromCrushId, hit.subId);
}

// The hit is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle once the delay begins.
engine::Task<> BoardManager::DelayedCrush(float delay, int x, int y, SlotHit hit) {
  co_await engine::Seconds(delay);
  SlotCrush(x, y, hit);
}

void BoardManager::DelaySlotCrush(float delay, int x, int y, const SlotHit& hit) {
  StartTask(DelayedCrush(delay, x, y, hit));
}

bool BoardManager::BlockCrush(int x, int y, bool radius, int fromCrushId, int subId) {
  BlockInterface* block = GetBlock(x, y);
  Slot* cell = GetSlot(x, y);
  if (cell && !cell->canBeCrush) return false;
  if (!block && radius) {
    for (Side s : Utils::straightSides) {
      const int nx = x + Utils::SideOffsetX(s), ny = y + Utils::SideOffsetY(s);
      Slot* n = GetSlot(nx, ny);
      if (n && !n->canBeCrush) continue;
      BlockInterface* nb = GetBlock(nx, ny);
      if (nb && nb->CanBeCrushedByNearSlot()) nb->BlockCrush(fromCrushId, subId);
    }
  }
  // Looked up again because crushing the neighbours may have changed this cell.
  block = GetBlock(x, y);
  if (!block) return false;
  // Read before the call, which may itself set the flag, so only the first hit on a block returns
  // true.
  const bool wasDestroying = block->destroying;
  block->BlockCrush(fromCrushId, subId);
  return !wasDestroying;
}

void BoardManager::SetScore(int x, int y, ScoreType scoreType, int colorId, int addScoreBlockCount) {
  PlayController* gm = PlayController::main.Get();
  if (!gm) return;
  if (Goal() == GoalTarget::RescueVS && gm->turn.currentTurn == VSTurn::CPU) return;
  if (scoreType == ScoreType::None || !GetSlot(x, y)) return;
  int64_t points = ScoreManager::GetScoreUnit(scoreType);
  if (addScoreBlockCount > 0) points += int64_t{addScoreBlockCount} * ScoreManager::baseBlockScore;
  // With a unit of 100, two blocks at a base of 20 and a combo of 3 this gives (100 + 40) * 3 =
  // 420. A combo of 0 counts as 1, and bonus time leaves 140.
  if (!gm->life.isBonusTime) points *= std::max(1, gm->ComboCount());
  gm->AddScore(points);
}

}  // namespace oak
