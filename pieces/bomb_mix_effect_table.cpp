// The combination table: which two piece kinds fire a combination when swapped, and the pooled
// effect each pair spawns.
#include <array>
#include <utility>

#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/spawn_string_block.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {

struct PairRow {
  ChipType a, b;
  int effect;  // SpawnStringBlockType of the effect
};

// Unordered pairs; a missing piece (None) is in none of them.
constexpr std::array<PairRow, 17> kPairs{{
    {ChipType::SimpleBomb, ChipType::SimpleBomb, 28},
    {ChipType::VBomb, ChipType::VBomb, 29},
    {ChipType::HBomb, ChipType::HBomb, 29},
    {ChipType::HBomb, ChipType::VBomb, 29},
    {ChipType::VBomb, ChipType::SimpleBomb, 32},
    {ChipType::HBomb, ChipType::SimpleBomb, 32},
    {ChipType::RainbowBomb, ChipType::SimpleChip, 33},
    {ChipType::RainbowBomb, ChipType::RainbowBomb, 34},
    {ChipType::RainbowBomb, ChipType::SimpleBomb, 35},
    {ChipType::RainbowBomb, ChipType::HBomb, 36},
    {ChipType::RainbowBomb, ChipType::VBomb, 37},
    {ChipType::Chip2x2, ChipType::Chip2x2, 45},
    {ChipType::Chip2x2, ChipType::HBomb, 47},
    {ChipType::Chip2x2, ChipType::VBomb, 48},
    {ChipType::Chip2x2, ChipType::SimpleBomb, 49},
    {ChipType::Chip2x2, ChipType::RainbowBomb, 46},
    {ChipType::None, ChipType::None, -1},
}};

int EffectOf(ChipType pa, ChipType pb) {
  if (pa == ChipType::None || pb == ChipType::None) return -1;
  for (const PairRow& r : kPairs) {
    if ((r.a == pa && r.b == pb) || (r.a == pb && r.b == pa)) return r.effect;
  }
  return -1;
}

}  // namespace

void BombMixEffect::Initialize() {
  // The table is constant; nothing to fill at run time.
}

bool BombMixEffect::ContainsPair(ChipType pa, ChipType pb) { return EffectOf(pa, pb) >= 0; }

void BombMixEffect::Mix(ChipType pa, ChipType pb, SlotForChip* slot, SlotForChip* slotFrom, int targetId, int subId,
                        Side swapDirection) {
  const int effect = EffectOf(pa, pb);
  if (effect < 0 || !slot) return;
  Slot* cell = slot->slot.Get();
  Slot* from = slotFrom ? slotFrom->slot.Get() : nullptr;
  if (MapData::main && MapData::main->target == GoalTarget::Jelly && cell && from &&
      (cell->IsPaintedJelly || from->IsPaintedJelly)) {
    cell->PaintJelly(true);
    from->PaintJelly(true);
  }
  engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(effect);
  BombMixEffect* e = obj ? obj->Get<BombMixEffect>() : nullptr;
  if (!e) {
    // The effect kinds come with the special pieces; without one the two cells just refill.
    if (obj) engine::Pools::Despawn(obj);
    return;
  }
  if (cell) cell->PauseGravity(0);
  if (from) from->PauseGravity(0);
  slot->SetChip(e);
  e->transform()->SetLocalPosition({});
  e->id = targetId;
  e->mixTargetId = targetId;
  e->mixSubId = subId;
  e->StartMixEffect();
  SoundSFX::PlayCap(SFXIndex::Fusion);
  if (from) from->PauseGravity(0.24f);
}

}  // namespace oak
