#include "pieces/rainbow_mix_effects.h"

#include <optional>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/pool/pools.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "level/game_main.h"
#include "pieces/block_interface.h"
#include "pieces/candy_factory.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"
#include "pieces/sprite_drink.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {

// Simple chips a conversion may take: resting in a cell that can be crushed, not being destroyed.
void ConvertibleChips(std::vector<SimpleChip*>& out) {
  BoardManager::OnBoard(out);
  std::erase_if(out, [](SimpleChip* c) {
    const Slot* s = c->GetSlot();
    return c->destroing || !s || !s->canBeCrush || s->GetChip() != c;
  });
}

bool IsCandyFactory(IBlockType t) {
  const int v = static_cast<int>(t);
  return v >= static_cast<int>(IBlockType::CandyFactory_1) && v <= static_cast<int>(IBlockType::CandyFactory_6);
}

}  // namespace

// ------------------------------------------------------------------ rainbow with a special

Chip* RainbowBombMixEffect::Listed::Live() const {
  Chip* c = chip.Get();
  Slot* s = cell.Get();
  if (!c || !s || !c->gameObject()->activeInHierarchy() || c->destroing) return nullptr;
  return c->GetSlot() == s && s->GetChip() == c ? c : nullptr;
}

int RainbowBombMixEffect::MostFrequentSimpleColour() {
  std::vector<SimpleChip*> chips;
  ConvertibleChips(chips);
  return MostFrequentColourOf(chips);
}

void RainbowBombMixEffect::StartMixEffect() { StartTask(Run()); }

void RainbowBombMixEffect::OnDespawned() {
  ReturnRainbowUse(useObject_);
  loopSound_.Stop();
  loopSound_ = {};
  targets_.clear();
  specials_.clear();
  BombMixEffect::OnDespawned();
}

bool RainbowBombMixEffect::IsTargetKind(const Chip& c) const {
  switch (targetBomb) {
    case Powerup::SimpleBomb: return c.chipType == ChipType::SimpleBomb;
    case Powerup::ColorHBomb:
    case Powerup::ColorVBomb: return c.chipType == ChipType::HBomb || c.chipType == ChipType::VBomb;
    default: return false;  // a 2x2 chip on the board is left where it is
  }
}

void RainbowBombMixEffect::ListTargets(int colour) {
  targets_.clear();
  std::vector<SimpleChip*> chips;
  ConvertibleChips(chips);
  if (colour < 0) colour = MostFrequentColourOf(chips);
  if (colour < 0) return;
  for (SimpleChip* c : chips)
    if (c->id == colour) targets_.push_back({c, c->GetSlot()});
  engine::Random::Global().Shuffle(targets_);
}

void RainbowBombMixEffect::ListSpecials() {
  specials_.clear();
  std::vector<Chip*> pieces;
  BoardManager::OnBoard(pieces);
  for (Chip* c : pieces) {
    Slot* s = c->GetSlot();
    if (s && s->canBeCrush && s->GetChip() == c && !c->destroing && IsTargetKind(*c)) specials_.push_back({c, s});
  }
}

engine::Task<> RainbowBombMixEffect::Run() {
  Slot* own = GetSlot();
  if (!own) {
    // Nothing places an effect later: end at once instead of waiting for a cell for ever.
    destroingLock = false;
    co_await DestroyChipFunction(false);
    co_return;
  }
  const int sx = own->x, sy = own->y;
  const bool jelly = own->IsPaintedJelly;
  transform()->SetLocalPosition({});
  ShowRainbowUse(*this, useObject_);
  // Refill locked and the board busy for the whole effect; both given back on every way out.
  std::optional<GameMain::DropLockGuard> lock;
  lock.emplace();
  std::optional<MatchingHold> busy;
  busy.emplace();
  if (GameMain* gm = GameMain::main.Get()) gm->EventCounter();
  loopSound_ = SoundSFX::Play(SFXIndex::RainbowBombLoop, true);
  SoundSFX::Play(SFXIndex::RainbowBombStart);

  targets_.reserve(kMaxCells);
  specials_.reserve(static_cast<size_t>(kMaxCells) * 2);
  ListTargets(IsChipColour(targetId) ? targetId : -1);
  ListSpecials();

  const bool lineKind = targetBomb == Powerup::ColorHBomb || targetBomb == Powerup::ColorVBomb;
  for (size_t i = 0; i < targets_.size(); ++i) {
    BoardManager* bm = BoardManager::main.Get();
    if (!bm) break;
    // A target crushed or replaced since it was listed is passed over without a step.
    Chip* c = targets_[i].Live();
    if (!c) continue;
    Slot* s = targets_[i].cell.Get();
    Powerup kind = targetBomb;
    if (lineKind) kind = engine::Random::Global().Range(0, 2) == 0 ? Powerup::ColorHBomb : Powerup::ColorVBomb;
    if (Chip* made = bm->AddPowerup(s->x, s->y, kind, -1)) specials_.push_back({made, made->GetSlot()});
    SoundSFX::PlayCap(SFXIndex::Fusion);
    co_await engine::Seconds(kStepInterval);
  }

  co_await engine::Seconds(kFireDelay);
  if (GameMain* gm = GameMain::main.Get()) gm->EventCounter();
  for (size_t i = 0; i < specials_.size(); ++i) {
    BoardManager* bm = BoardManager::main.Get();
    if (!bm) break;
    // Gone back to its pool, destroyed, or already set off by another blast: nothing to fire.
    Chip* c = specials_[i].Live();
    if (!c) continue;
    Slot* s = specials_[i].cell.Get();
    if (jelly) s->PaintJelly(true);
    if (BlockInterface* b = s->GetBlock(); b && !b->destroying) {
      bm->BlockCrush(s->x, s->y, false, -1, -1);
      // The one hit is all the block takes: a block still standing keeps its piece.
      if (BlockInterface* left = s->GetBlock(); left && !left->destroying) {
        co_await engine::Seconds(kStepInterval);
        continue;
      }
    }
    if ((c = specials_[i].Live())) c->DestroyChip(-1, Side::Null, false, false);
    co_await engine::Seconds(kStepInterval);
  }

  // The fired specials hold the board themselves from here; this effect stays busy until its
  // own steps are done.
  co_await engine::Seconds(kEndWait);
  busy.reset();
  lock.reset();
  if (BoardManager* bm = BoardManager::main.Get()) {
    bm->SlotCrush(sx, sy, {.scoreType = ScoreType::Match3, .includeCrushChip = false, .doPaintJelly = jelly});
  }
  ReturnRainbowUse(useObject_);
  loopSound_.Stop();
  loopSound_ = {};
  SoundSFX::Play(SFXIndex::RainbowBombEnd);
  targets_.clear();
  specials_.clear();
  destroingLock = false;
  co_await DestroyChipFunction(false);
}

// ------------------------------------------------------------------ two rainbows

void RainbowRainbowMixEffect::StartMixEffect() { StartTask(Run(false)); }

void RainbowRainbowMixEffect::BoosterKingCandyEffect() { StartTask(Run(true)); }

void RainbowRainbowMixEffect::ProcessWorkingBlock(Slot* slot) {
  BlockInterface* b = slot ? slot->GetBlock() : nullptr;
  if (!b || !IsCandyFactory(b->blockType)) return;
  if (auto* factory = engine::ComponentAs<CandyFactory>(b)) factory->SpewCandyByBooster(BoosterType::CandyPack);
}

int RainbowRainbowMixEffect::CrushRing(int r, bool jelly, bool candyPack) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData) return 0;
  const int w = std::min(bm->boardData->width, kMaxWidth), h = std::min(bm->boardData->height, kMaxHeight);
  int crushed = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const int dx = x - sx, dy = y - sy;
      const int key = y + x * kMaxHeight;
      if (dx * dx + dy * dy > r * r || crushed_[key] || !bm->GetSlot(x, y)) continue;
      crushed_[key] = true;
      ++crushed;
      // A soda drink on the cell is also crushed by force, but once: a drink of the rainbow's
      // colour that the ring's own hit already lowered is not lowered twice.
      engine::Ref<SpriteDrink> drink = candyPack ? nullptr : engine::ComponentAs<SpriteDrink>(bm->GetBlock(x, y));
      const int before = drink ? drink->Level : 0;
      bm->SlotCrush(x, y, {.fromCrushId = targetId, .doPaintJelly = jelly});
      if (SpriteDrink* d = drink.Get(); d && !d->destroying && d->Level == before) d->CrushByForce();
      if (candyPack) ProcessWorkingBlock(bm->GetSlot(x, y));
    }
  }
  return crushed;
}

engine::Task<> RainbowRainbowMixEffect::Run(bool candyPack) {
  if (!candyPack) {
    if (engine::GameObject* make = SpawnStringBlock::GetSpawnBlockObject(SpawnStringBlockType::RainbowRainbowMixMake)) {
      make->transform()->SetPosition(transform()->position() + engine::Vector3{-1, 21, 0});
      make->transform()->SetLocalScale(baseScale);
      engine::Pools::Despawn(make, 3.45f);
    }
  }
  Slot* own = GetSlot();
  if (!own) {
    // Nothing places an effect later: end at once instead of waiting for a cell for ever.
    destroingLock = false;
    co_await DestroyChipFunction(false);
    co_return;
  }
  transform()->SetLocalPosition({});
  const bool jelly = own->IsPaintedJelly;
  std::optional<MatchingHold> busy;
  busy.emplace();
  if (GameMain* gm = GameMain::main.Get()) gm->EventCounter();
  std::optional<GameMain::DropLockGuard> lock;
  lock.emplace();
  sx = own->x;
  sy = own->y;

  if (candyPack) {
    GameMain* gm = GameMain::main.Get();
    engine::Camera* cam = gm ? gm->scene.GameEffectCamera.Get() : nullptr;
    if (!cam) cam = engine::Camera::main();
    if (cam) engine::Tweens::ShakePosition(cam->transform(), 1.3f, 20.0f, 10, 90.0f);
  } else {
    SoundSFX::Play(SFXIndex::RainbowRainbowBombMix);
    co_await engine::Seconds(kMixWait);
    ShowEffectAt(static_cast<int>(SpawnStringEffectType::RainbowRainbowMixRemove), transform()->position(), 1.9f);
  }
  co_await engine::Seconds(kRingsDelay);

  crushed_.fill(false);
  for (int r = 1; r <= kLastRing; ++r) {
    // A ring that reaches no cell not crushed before costs no time.
    if (CrushRing(r, jelly, candyPack) > 0) co_await engine::Seconds(kRingInterval);
  }

  busy.reset();
  lock.reset();
  destroingLock = false;
  co_await DestroyChipFunction(false);
}

}  // namespace oak
