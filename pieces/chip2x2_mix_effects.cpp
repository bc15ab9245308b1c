#include "pieces/chip2x2_mix_effects.h"

#include <cstdlib>
#include <memory>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/chip2x2.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {

// One flight's landing report, shared by the copies of its callback. It reports once: with the
// landing cell, or with none when the callback is dropped unused (the flight was taken off
// before it landed), so the effect never waits for a landing that cannot come.
class LandingReport {
 public:
  LandingReport(Chip2x2FlightMixEffect* effect, uint32_t run, bool jelly) : effect_(effect), run_(run), jelly_(jelly) {}
  LandingReport(const LandingReport&) = delete;
  LandingReport& operator=(const LandingReport&) = delete;
  ~LandingReport() { Report(nullptr); }

  void Report(Slot* cell) {
    if (reported_) return;
    reported_ = true;
    if (Chip2x2FlightMixEffect* e = effect_.Get()) e->FlightLanded(run_, cell, jelly_);
  }

 private:
  engine::Ref<Chip2x2FlightMixEffect> effect_;
  uint32_t run_;
  bool jelly_;
  bool reported_ = false;
};

// The swap's colour as the crushes take it: a colour, or -1.
int CrushColour(int targetId) { return SpawnStringBlock::IsColour(targetId) ? targetId : -1; }

}  // namespace

// ------------------------------------------------------------------ shared

void Chip2x2FlightMixEffect::OnSpawned() {
  BombMixEffect::OnSpawned();
  ++run_;
}

void Chip2x2FlightMixEffect::OnDespawned() {
  // Flights still in the air from this run find nobody to report to.
  ++run_;
  BombMixEffect::OnDespawned();
}

void Chip2x2FlightMixEffect::FlightLanded(uint32_t run, Slot* cell, bool isPaintJelly) {
  if (run != run_ || IsPendingDestroy() || gameObject()->IsPendingDestroy()) return;
  OnFlightLanded(cell, isPaintJelly);
}

void Chip2x2FlightMixEffect::LaunchFlight(Slot* from, bool isPaintJelly) {
  auto report = std::make_shared<LandingReport>(this, run_, isPaintJelly);
  Chip2x2::HoveringChip(
      from, CrushColour(targetId), Powerup::None, [report](Slot* cell) { report->Report(cell); }, nullptr);
}

void Chip2x2FlightMixEffect::LeaveCell() {
  ParentRemove();
  ReleaseHeldCells();
}

void Chip2x2FlightMixEffect::ReturnToPool() {
  LeaveCell();
  engine::Pools::Despawn(gameObject());
}

// ------------------------------------------------------------------ two 2 x 2 chips

void Chip2x2Chip2x2MixEffect::OnSpawned() {
  Chip2x2FlightMixEffect::OnSpawned();
  hoveringCount = 0;
}

void Chip2x2Chip2x2MixEffect::StartMixEffect() { StartTask(Run()); }

engine::Task<> Chip2x2Chip2x2MixEffect::Run() {
  const engine::Ref<Slot> from = GetSlot();
  const bool jelly = from && from->IsPaintedJelly;
  LeaveCell();
  hoveringCount = kFlights;
  if (!from) {
    hoveringCount = 0;
    destroingLock = false;
    StartTask(DestroyChipFunction(false));
    co_return;
  }
  // A flight that found no target is not counted anywhere: the board stays busy until the last
  // flight is launched, and from then on the flights in the air keep it busy.
  MatchingHold busy;
  for (int i = 0; i < kFlights; ++i) {
    if (i > 0) co_await engine::Seconds(kLaunchInterval);
    // The last landing can end the effect right here (no target): nothing of it is read after.
    LaunchFlight(from.Get(), jelly);
  }
}

void Chip2x2Chip2x2MixEffect::OnFlightLanded(Slot*, bool) {
  // Ends in the frame of the last landing, so the board is never idle with the effect still out.
  if (--hoveringCount > 0) return;
  destroingLock = false;
  StartTask(DestroyChipFunction(false));
}

// ------------------------------------------------------------------ 2 x 2 chip and line bomb

void Chip2x2HVBombMixEffect::StartMixEffect() {
  Slot* own = GetSlot();
  const bool jelly = own && own->IsPaintedJelly;
  LeaveCell();
  // The landing may come at once (no target) and return the effect: nothing of it after this.
  LaunchFlight(own, jelly);
}

void Chip2x2HVBombMixEffect::onCompleteHovering(Slot* targetSlot, bool isPaintJelly) {
  if (!targetSlot || !BoardManager::main) {
    ReturnToPool();
    return;
  }
  const bool vertical = powerUp == Powerup::ColorVBomb;
  if (SpawnStringBlock::IsColour(targetId)) {
    const auto first = vertical ? SpawnStringEffectType::VBombCrushRed : SpawnStringEffectType::HBombCrushRed;
    ShowEffectAt(static_cast<int>(first) + targetId, targetSlot->transform()->position(), 1.5f);
  }
  StartTask(Landing(targetSlot->x, targetSlot->y, isPaintJelly));
}

engine::Task<> Chip2x2HVBombMixEffect::Landing(int sx, int sy, bool isPaintJelly) {
  // Busy from the landing until the effect is back in its pool, on every way out.
  MatchingHold busy;
  if (GameMain* gm = GameMain::main.Get()) gm->EventCounter();
  SoundSFX::Play(SFXIndex::HVBombMix);
  co_await engine::Seconds(kSweepDelay);
  if (powerUp == Powerup::ColorVBomb) {
    co_await RemoveVLine(sx, sy, isPaintJelly);
  } else {
    co_await RemoveHLine(sx, sy, isPaintJelly);
  }
  co_await engine::Seconds(kEndDelay);
  if (BoardManager* bm = BoardManager::main.Get()) {
    bm->SlotCrush(sx, sy, {.scoreType = ScoreType::MixItem4x1to4x1, .includeCrushChip = false});
  }
  ReturnToPool();
}

engine::Task<> Chip2x2HVBombMixEffect::RemoveHLine(int sx, int sy, bool isPaintJelly) {
  const int colour = CrushColour(targetId);
  for (int i = 1;; ++i) {
    BoardManager* bm = BoardManager::main.Get();
    if (!bm || !bm->boardData || i >= bm->boardData->width) break;
    bool crushed = false;
    if (InsideBoard(sx - i, sy)) {
      bm->SlotCrush(sx - i, sy,
                    {.fromCrushId = colour, .crushDir = Side::Left, .doPaintJelly = isPaintJelly, .subId = subId});
      crushed = true;
    }
    if (InsideBoard(sx + i, sy)) {
      bm->SlotCrush(sx + i, sy,
                    {.fromCrushId = colour, .crushDir = Side::Right, .doPaintJelly = isPaintJelly, .subId = subId});
      crushed = true;
    }
    if (crushed) co_await engine::Seconds(kStepDelay);
  }
}

engine::Task<> Chip2x2HVBombMixEffect::RemoveVLine(int sx, int sy, bool isPaintJelly) {
  const int colour = CrushColour(targetId);
  for (int i = 1;; ++i) {
    BoardManager* bm = BoardManager::main.Get();
    if (!bm || !bm->boardData || i >= bm->boardData->height) break;
    bool crushed = false;
    if (InsideBoard(sx, sy + i)) {
      bm->SlotCrush(sx, sy + i,
                    {.fromCrushId = colour, .crushDir = Side::Top, .doPaintJelly = isPaintJelly, .subId = subId});
      crushed = true;
    }
    if (InsideBoard(sx, sy - i)) {
      bm->SlotCrush(sx, sy - i,
                    {.fromCrushId = colour, .crushDir = Side::Bottom, .doPaintJelly = isPaintJelly, .subId = subId});
      crushed = true;
    }
    if (crushed) co_await engine::Seconds(kStepDelay);
  }
}

// ------------------------------------------------------------------ 2 x 2 chip and area bomb

void Chip2x2SimpleBombMixEffect::StartMixEffect() {
  Slot* own = GetSlot();
  const bool jelly = own && own->IsPaintedJelly;
  LeaveCell();
  // The landing may come at once (no target) and return the effect: nothing of it after this.
  LaunchFlight(own, jelly);
}

void Chip2x2SimpleBombMixEffect::onCompleteHovering(Slot* targetSlot, bool isPaintJelly) {
  if (!targetSlot || !BoardManager::main) {
    ReturnToPool();
    return;
  }
  if (SpawnStringBlock::IsColour(targetId)) {
    ShowEffectAt(static_cast<int>(ForColour(SpawnStringEffectType::BombCrushRed, targetId)),
                 targetSlot->transform()->position(), 1.5f);
  }
  StartTask(Landing(targetSlot->x, targetSlot->y, isPaintJelly));
}

void Chip2x2SimpleBombMixEffect::SlotCrush(int x, int y, int, int, bool isPaintJelly) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) return;
  if (Slot* s = bm->GetSlot(x, y); s && s->IsPaintedJelly) isPaintJelly = true;
  if (!InsideBoard(x, y)) return;
  bm->SlotCrush(x, y, {.fromCrushId = CrushColour(targetId), .doPaintJelly = isPaintJelly});
}

engine::Task<> Chip2x2SimpleBombMixEffect::Landing(int sx, int sy, bool isPaintJelly) {
  // Busy from the landing until the effect is back in its pool, on every way out.
  MatchingHold busy;
  if (GameMain* gm = GameMain::main.Get()) gm->EventCounter();
  SoundSFX::PlayCap(SFXIndex::SimpleBombRemove);
  // The area bomb's mask: 5 x 5 without its corners, row by row from (-2, -2).
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      if (std::abs(dx) == 2 && std::abs(dy) == 2) continue;
      SlotCrush(sx + dx, sy + dy, dx, dy, isPaintJelly);
    }
  }
  if (BoardManager* bm = BoardManager::main.Get()) {
    bm->SlotCrush(sx, sy, {.scoreType = ScoreType::MixItem4x1to4x1, .includeCrushChip = false});
  }
  co_await engine::Seconds(kEndDelay);
  ReturnToPool();
}

}  // namespace oak
