/*
 * Flies a pooled piece along a three-point curve and hits the cell where it ends. Init stores the
 * flight's data, records the target and starts Wing, which moves the piece frame by frame, looks
 * for another target when needed, then crushes the cell and reports to the callback. Release hands
 * back the recorded cells and the count in the level controller; it runs at the end of Wing and
 * again on despawn or destroy, so it has to tolerate repeated calls.
 */
#include "pieces/chip2x2_homing.h"

#include <cmath>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/pool/pools.h"
#include "engine/tween/tweens.h"
#include "level/game_main.h"
#include "pieces/block_interface.h"
#include "pieces/chip2x2.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

namespace {
// Both bounds are included and the sign is random: Offset(100, 199) gives 100 to 199 or -199 to
// -100, never a value near zero that would flatten the curve.
int Offset(int lo, int hi) {
  const bool negative = engine::Random::Global().Range(0, 2) == 1;
  const int v = engine::Random::Global().Range(lo, hi + 1);
  return negative ? -v : v;
}
bool HoldsBringDown(const Slot* s) {
  const Chip* c = s ? s->GetChip() : nullptr;
  return c && c->chipType == ChipType::BringDown;
}
}  // namespace

void Chip2x2Homing::Init(Slot* targetSlot, int colorID, bool isPaint, std::function<void(Slot*)> onComplete,
                         bool isJelly) {
  transform()->SetLocalEulerAngles({0, 0, -45});
  _OnComplete = std::move(onComplete);
  _targetSlot = targetSlot;
  _isJelly = isJelly;
  colour_ = colorID;
  isPaint_ = isPaint;
  Reserve(targetSlot);
  movePosY = Offset(200, 799);
  movePosX = Offset(100, 199);
  if (GameMain* gm = GameMain::main.Get()) {
    ++gm->homingBlockCount;
    counted_ = gm;
  }
  StartTask(Wing());
}

// Only records the cell so that Release can clear its mark; the mark is not set here. A cell
// already listed is not entered twice.
void Chip2x2Homing::Reserve(Slot* s) {
  if (!s) return;
  for (auto& r : reserved_) {
    if (r.Get() == s) return;
  }
  for (auto& r : reserved_) {
    if (!r) {
      r = s;
      return;
    }
  }
  // Full list: the oldest reservation goes back first, so none is ever lost.
  if (Slot* old = reserved_[0].Get()) old->_isTargeting = false;
  for (size_t i = 1; i < reserved_.size(); ++i) reserved_[i - 1] = reserved_[i];
  reserved_.back() = s;
}

// Each field is emptied as it is handed back, so a second call finds nothing and cannot lower the
// counter twice.
void Chip2x2Homing::Release() {
  for (auto& r : reserved_) {
    if (Slot* s = r.Get()) s->_isTargeting = false;
    r.Reset();
  }
  if (GameMain* gm = counted_.Get()) {
    if (gm->homingBlockCount > 0) --gm->homingBlockCount;
  }
  counted_.Reset();
  _OnComplete = nullptr;
}

engine::Task<> Chip2x2Homing::Wing() {
  co_await engine::Seconds(GameMain::BlockDropDelayTime);
  engine::Tweens::PunchScale(transform(), {size, size, size}, timer * 1.2f, 1, 1);
  const engine::Vector3 start = transform()->position();
  engine::Vector3 end = _targetSlot ? _targetSlot->transform()->position() : start;
  engine::Vector3 control =
      (start + end) * 0.5f + engine::Vector3{static_cast<float>(movePosX), static_cast<float>(movePosY), 0};
  control.z = 0;
  float elapsed = 0;
  // The elapsed value is also the curve parameter. Growing by 0.85 per second, it reaches 1 after
  // about 1.18 seconds.
  while (elapsed < timer) {
    // A bring-down chip is never a landing place: choose again while the target holds one.
    if (HoldsBringDown(_targetSlot.Get()) || !_targetSlot) {
      if (Slot* again = Chip2x2::TargetSlot(_isJelly)) {
        _targetSlot = again;
        Reserve(again);
      }
    }
    if (Slot* t = _targetSlot.Get()) end = t->transform()->position();
    const engine::Vector3 before = transform()->position();
    engine::Vector3 next = Utils::Bezier(elapsed, start, control, end);
    next.z = before.z;
    const float dx = next.x - before.x, dy = next.y - before.y;
    // The angle is measured from straight up: moving up gives 90 - 90 = 0, moving right gives -90.
    // Without movement the last angle stays.
    if (dx != 0 || dy != 0) { transform()->SetLocalEulerAngles({0, 0, std::atan2(dy, dx) * 57.29578f - 90.0f}); }
    transform()->SetPosition(next);
    elapsed += engine::Time::deltaTime() * 0.85f;
    co_await engine::NextFrame();
  }
  Slot* target = _targetSlot.Get();
  if (target) {
    SoundSFX::Play(SFXIndex::Bomb2x2End);
    if (BoardManager* bm = BoardManager::main.Get()) {
      bm->SlotCrush(target->x, target->y, {.fromCrushId = colour_, .doPaintJelly = isPaint_});
    }
    // Moved to a local first, so the callback survives a Release that happens while it runs and
    // cannot be called again.
    std::function<void(Slot*)> done = std::move(_OnComplete);
    _OnComplete = nullptr;
    if (done) done(target);
    ShowEffectAt(static_cast<int>(SpawnStringEffectType::FX_2x2Hit), target->transform()->position(), 1.0f);
    // The landing brings the obstacle's level, which aiming flights counted down, back in line.
    if (BlockInterface* b = target->GetBlock()) b->SetLevel();
  } else if (_OnComplete) {
    std::function<void(Slot*)> done = std::move(_OnComplete);
    _OnComplete = nullptr;
    done(nullptr);
  }
  Release();
  engine::Pools::Despawn(gameObject());
}

}  // namespace oak
