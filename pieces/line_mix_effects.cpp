/*
 * Carries out the timed crushes that follow when two bombs or line bombs are combined. Each Run
 * task takes its cell through TakeCell, holds a MatchingHold while it sweeps, then drops the hold,
 * crushes its own cell and leaves the board. TakeCell fills sx, sy and jelly_, which the later
 * crushes read, so it must succeed before any sweep starts. The three-wide sweeps share Band. The
 * two-line effect gives up its cell before sweeping, so it works from the stored position and goes
 * straight back to the pool.
 */
#include "pieces/line_mix_effects.h"

#include <optional>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/simple_bomb.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {
// Cells along the sweep; 0 without a board, so the callers' loops end without a step.
int BoardLength(bool horizontal) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData) return 0;
  return horizontal ? bm->boardData->width : bm->boardData->height;
}

void CountEvent() {
  if (GameMain* gm = GameMain::main.Get()) gm->EventCounter();
}
}  // namespace

// ---------------------------------------------------------------- shared

engine::Task<bool> LineMixEffectBase::TakeCell() {
  // GetSlot is asked again each frame, for at most kCellWaitFrames frames, so an effect that is
  // never placed still ends.
  for (int frame = 0; !GetSlot() && frame < kCellWaitFrames; ++frame) co_await engine::NextFrame();
  Slot* own = GetSlot();
  if (!own) co_return false;
  transform()->SetLocalPosition({});
  sx = own->x;
  sy = own->y;
  // Copied now because HVBombMixEffect leaves the cell before its crushes, which still need the
  // flag.
  jelly_ = own->IsPaintedJelly;
  co_return true;
}

engine::Task<> LineMixEffectBase::EndWithoutCell() {
  destroingLock = false;
  co_await DestroyChipFunction(false);
}

// The result tells only that the cell lies on the board, not that something was crushed there;
// Line uses it to decide whether a step deserves a wait.
bool LineMixEffectBase::Crush(BoardManager& bm, int x, int y, Side dir) const {
  if (!InsideBoard(x, y)) return false;
  // The colour the swap handed over: a rainbow bomb on the way clears that colour.
  bm.SlotCrush(x, y, {.fromCrushId = targetId, .crushDir = dir, .doPaintJelly = jelly_, .subId = subId});
  return true;
}

void LineMixEffectBase::CrushOwnCell(ScoreType scoreType) const {
  if (BoardManager* bm = BoardManager::main.Get(); bm && InsideBoard(sx, sy)) {
    bm->SlotCrush(sx, sy,
                  {.scoreType = scoreType, .includeCrushChip = false, .fromCrushId = targetId, .doPaintJelly = jelly_});
  }
}

// Runs as many steps as the board is long, so the far edge is reached from any cell: at width 9
// and sx = 8, step 8 reaches x = 0. Steps that fall outside the board still wait, so the band
// lasts 9 x 0.05 = 0.45 s wherever it starts.
engine::Task<> LineMixEffectBase::Band(bool horizontal) {
  const int length = BoardLength(horizontal);
  for (int i = 0; i < length; ++i) {
    // Looked up again at each step, since the board may be gone after a wait.
    BoardManager* bm = BoardManager::main.Get();
    if (!bm) break;
    // Three lines side by side; the centre line starts one step out, its first cell is the
    // effect's own.
    for (int k = -1; k <= 1; ++k) {
      if (i == 0 && k == 0) continue;
      if (horizontal) {
        Crush(*bm, sx - i, sy + k, Side::Left);
        // At i = 0 both directions name the same cell, so only the first crush runs.
        if (i > 0) Crush(*bm, sx + i, sy + k, Side::Right);
      } else {
        Crush(*bm, sx + k, sy + i, Side::Top);
        if (i > 0) Crush(*bm, sx + k, sy - i, Side::Bottom);
      }
    }
    co_await engine::Seconds(kBandStep);
  }
}

// ---------------------------------------------------------------- two area bombs

void SimpleSimpleMixEffect::StartMixEffect() { StartTask(Run()); }

engine::Task<> SimpleSimpleMixEffect::Run() {
  if (!co_await TakeCell()) {
    co_await EndWithoutCell();
    co_return;
  }
  // An optional lets the hold end at a chosen point, before the last crush; if the task is dropped
  // earlier, its destructor ends the hold.
  std::optional<MatchingHold> busy(std::in_place);
  CountEvent();
  ShowEffectAt(static_cast<int>(SpawnStringEffectType::BombBombMixCrush), transform()->position(), 1.2f);
  co_await engine::Seconds(kBlastDelay);

  SoundSFX::Play(SFXIndex::SimpleSimpleBombMix);
  if (BoardManager* bm = BoardManager::main.Get()) {
    for (int dy = -3; dy <= 3; ++dy) {
      // dy = -3 reads entry 0, half width 1, thus 3 cells. The rows add up to 3 + 5 + 7 + 7 + 7 +
      // 5 + 3 = 37 cells, all crushed in one go without a wait between them.
      const int half = kMaskHalfWidth[dy + 3];
      for (int dx = -half; dx <= half; ++dx) Crush(*bm, sx + dx, sy + dy, SimpleBomb::RollingDirection(dx, dy));
    }
  }
  co_await engine::Seconds(kEndWait);

  busy.reset();
  CrushOwnCell(ScoreType::MixItem3x3to3x3);
  destroingLock = false;
  co_await DestroyChipFunction(false);
}

// ---------------------------------------------------------------- line bomb with area bomb

void SimpleHVBombMixEffect::StartMixEffect() { StartTask(Run()); }

engine::Task<> SimpleHVBombMixEffect::Run() {
  if (!co_await TakeCell()) {
    co_await EndWithoutCell();
    co_return;
  }
  // A pooled effect can still carry true from its last run, which would end the wait below before
  // the bands are done.
  isVLineFinished = isHLineFinished = false;
  std::optional<MatchingHold> busy(std::in_place);
  CountEvent();
  // Without a target only the pictures are left out; the sound and both bands still run.
  if (targetId != -1) {
    const engine::Vector3 at = transform()->position();
    ShowEffectAt(static_cast<int>(SpawnStringEffectType::HBombBombMixCrush), at, 1.6f);
    ShowEffectAt(static_cast<int>(SpawnStringEffectType::VBombBombMixCrush), at, 1.6f);
  }
  SoundSFX::Play(SFXIndex::HVBombSimpleBombMix);
  co_await engine::Seconds(kStartDelay);

  // Both bands run on this object, so leaving the pool early stops them with the effect.
  StartTask(HorizontalBand());
  // The bands advance side by side, and the loop below waits for the slower one, which is the one
  // along the longer side of the board.
  StartTask(VerticalBand());
  while (!(isHLineFinished && isVLineFinished)) co_await engine::NextFrame();

  busy.reset();
  CrushOwnCell(ScoreType::MixItem4x1to3x3);
  destroingLock = false;
  co_await DestroyChipFunction(false);
}

// The flag is set even when Band stops early for want of a board, so Run does not wait for ever.
engine::Task<> SimpleHVBombMixEffect::HorizontalBand() {
  co_await Band(true);
  isHLineFinished = true;
}

engine::Task<> SimpleHVBombMixEffect::VerticalBand() {
  co_await Band(false);
  isVLineFinished = true;
}

// ---------------------------------------------------------------- two line bombs

void HVBombMixEffect::StartMixEffect() { StartTask(Run()); }

engine::Task<> HVBombMixEffect::Run() {
  if (!co_await TakeCell()) {
    co_await EndWithoutCell();
    co_return;
  }
  std::optional<MatchingHold> busy(std::in_place);
  CountEvent();
  if (targetId != -1) {
    ShowEffectAt(static_cast<int>(SpawnStringEffectType::HVBombMixCrush), transform()->position(), 1.5f);
  }
  SoundSFX::Play(SFXIndex::HVBombMix);

  // The effect leaves the cell but keeps it held; the hold is its own, so leaving the pool
  // early (OnDespawned) still lets the cell refill.
  if (Slot* own = GetSlot()) {
    own->PauseGravity(0);
    // A slot that is already held is kept, not replaced.
    if (!lockGravitySlot) lockGravitySlot = own;
  }
  // From here on the effect is out of its cell, and the sweeps rely on sx, sy and jelly_ alone.
  ParentRemove();
  co_await engine::Seconds(kStartDelay);

  isCompleteHLine = isCompleteVLine = false;
  StartTask(RowTask());
  StartTask(ColumnTask());
  while (!(isCompleteHLine && isCompleteVLine)) co_await engine::NextFrame();
  co_await engine::Seconds(kEndWait);

  busy.reset();
  CrushOwnCell(ScoreType::MixItem4x1to4x1);
  destroingLock = false;
  // The cell was held through the whole sweep and the final crush; it is let go before the object
  // returns to the pool.
  ReleaseHeldCells();
  engine::Pools::Despawn(gameObject());
}

engine::Task<> HVBombMixEffect::RowTask() {
  isCompleteHLine = false;
  co_await Line(true);
  isCompleteHLine = true;
}

engine::Task<> HVBombMixEffect::ColumnTask() {
  isCompleteVLine = false;
  co_await Line(false);
  isCompleteVLine = true;
}

// Starts at 1, leaving the effect's own cell to CrushOwnCell. With width 9 and sx = 2, steps 1 to
// 6 reach a cell and wait, 6 x 0.04 = 0.24 s; steps 7 and 8 reach none and pass at once.
engine::Task<> HVBombMixEffect::Line(bool horizontal) {
  const int length = BoardLength(horizontal);
  for (int i = 1; i < length; ++i) {
    BoardManager* bm = BoardManager::main.Get();
    if (!bm) break;
    bool any = false;
    if (horizontal) {
      // With |= both crushes run; a short-circuiting || would skip the right side whenever the
      // left one lies on the board.
      any |= Crush(*bm, sx - i, sy, Side::Left);
      any |= Crush(*bm, sx + i, sy, Side::Right);
    } else {
      any |= Crush(*bm, sx, sy + i, Side::Top);
      any |= Crush(*bm, sx, sy - i, Side::Bottom);
    }
    if (any) co_await engine::Seconds(kStep);
  }
}

// ---------------------------------------------------------------- single wide band

void SimpleLineBandMixEffect::StartMixEffect() { StartTask(Run()); }

engine::Task<> SimpleLineBandMixEffect::Run() {
  if (!co_await TakeCell()) {
    co_await EndWithoutCell();
    co_return;
  }
  std::optional<MatchingHold> busy(std::in_place);
  CountEvent();
  if (targetId != -1) {
    const auto kind = horizontal_ ? SpawnStringEffectType::HBombBombMixCrush : SpawnStringEffectType::VBombBombMixCrush;
    ShowEffectAt(static_cast<int>(kind), transform()->position(), 1.6f);
  }
  SoundSFX::Play(SFXIndex::HVBombSimpleBombMix);
  co_await engine::Seconds(kStartDelay);
  // A single band is awaited directly, so no finish flag is needed.
  co_await Band(horizontal_);

  busy.reset();
  CrushOwnCell(ScoreType::MixItem4x1to3x3);
  destroingLock = false;
  co_await DestroyChipFunction(false);
}

}  // namespace oak
