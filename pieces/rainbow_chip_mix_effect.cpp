#include "pieces/rainbow_chip_mix_effect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/pool/pools.h"
#include "engine/tween/tweens.h"
#include "level/game_main.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"

namespace oak {

namespace {
// Pieces that are real targets: not effects, resting in a cell.
void BoardPieces(std::vector<Chip*>& out) {
  BoardManager::OnBoard(out);
  std::erase_if(out, [](Chip* c) { return engine::ComponentAs<BombMixEffect>(c) || !c->GetSlot() || c->destroing; });
}
}  // namespace

int RainbowChipMixEffect::MostFrequentColour() {
  std::vector<Chip*> pieces;
  BoardPieces(pieces);
  return MostFrequentColourOf(pieces);
}

float RainbowChipMixEffect::ThrowDelay(float cells) {
  const float d = std::clamp(cells / 11.0f, 0.0f, 1.0f);
  return 0.6f + (1.3f - 0.6f) * d;
}

void RainbowChipMixEffect::StartMixEffect() { StartTask(Run()); }

void RainbowChipMixEffect::OnDespawned() {
  ReturnRainbowUse(useObject_);
  BombMixEffect::OnDespawned();
}

engine::Task<> RainbowChipMixEffect::Run() {
  Slot* own = GetSlot();
  if (!own) {
    // Nowhere to work from: end at once rather than sit in the pool's books for ever.
    destroingLock = false;
    co_await DestroyChipFunction(false);
    co_return;
  }
  // Busy and refill-locked for the whole effect, given back on every way out.
  MatchingHold busy;
  GameMain::DropLockGuard lock;
  const int sx = own->x, sy = own->y;
  const bool jelly = own->IsPaintedJelly;
  transform()->SetLocalPosition({});
  ShowRainbowUse(*this, useObject_);
  if (GameMain* gm = GameMain::main.Get()) gm->EventCounter();
  co_await engine::Seconds(0.1f);

  const int colour = IsChipColour(targetId) ? targetId : MostFrequentColour();
  std::vector<Chip*> pieces;
  BoardPieces(pieces);
  std::vector<engine::Ref<Slot>> targets;
  for (Chip* c : pieces) {
    Slot* s = c->GetSlot();
    if (c->id == colour && colour >= 0 && s && !(s->x == sx && s->y == sy)) targets.emplace_back(s);
  }
  if (GameMain* gm = GameMain::main.Get()) gm->EventCounter();
  engine::Random::Global().Shuffle(targets);

  // The throws land after the effect's own steps; the effect stays until the last has landed,
  // so the board is not idle while a crush is still on its way.
  float pending = 0;
  for (const engine::Ref<Slot>& t : targets) {
    Slot* s = t.Get();
    BoardManager* bm = BoardManager::main.Get();
    if (!bm) break;
    if (s && s->GetChip()) {
      const float cells = std::hypot(static_cast<float>(s->x - sx), static_cast<float>(s->y - sy));
      const float delay = ThrowDelay(cells);
      if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObjectRainbowThrow(colour)) {
        fx->transform()->SetPosition(transform()->position());
        engine::Tweens::Move(fx->transform(), s->transform()->position(), delay).SetEase(engine::Ease::InOutCubic);
        engine::Pools::Despawn(fx, delay);
      }
      bm->DelaySlotCrush(delay, s->x, s->y, {.radius = true, .fromCrushId = targetId, .doPaintJelly = jelly});
      pending = std::max(pending, delay);
    }
    co_await engine::Seconds(kThrowInterval);
    pending = std::max(0.0f, pending - kThrowInterval);
  }
  co_await engine::Seconds(std::max(kEndWait, pending + 0.05f));

  ParentRemove();
  if (BoardManager* bm = BoardManager::main.Get()) {
    bm->SlotCrush(sx, sy, {.scoreType = ScoreType::Match3, .includeCrushChip = false, .doPaintJelly = jelly});
  }
  ReturnRainbowUse(useObject_);
  destroingLock = false;
  ReleaseHeldCells();
  engine::Pools::Despawn(gameObject());
}

}  // namespace oak
