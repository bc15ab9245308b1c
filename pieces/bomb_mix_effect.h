#pragma once
// Base of the combination effects: a piece that occupies a cell while its effect plays. An
// effect is not a target: crushes pass over it (it cannot be destroyed) and it has no colour of
// its own, so it never counts toward a colour goal.
//
// The cells whose falling an effect holds are kept by the effect itself, so two effects at once
// each release their own cells, and an effect stopped early (back to its pool) releases them too.
#include <optional>
#include <unordered_map>

#include "board/chip.h"
#include "engine/core/object.h"
#include "pieces/bomb_pair.h"
#include "pieces/spawn_string_block.h"

namespace oak {

class Slot;
class SlotForChip;

class BombMixEffect : public Chip {
 public:
  // Which unordered pair of kinds combines, and the effect kind it spawns. Filled once.
  static void Initialize();
  static bool ContainsPair(ChipType pa, ChipType pb) { return ContainsPair(BombPair{pa, pb}); }
  static bool ContainsPair(const BombPair& pair);
  // The effect kind of a pair; nothing for a pair that does not combine.
  static std::optional<SpawnStringBlockType> EffectOf(const BombPair& pair);
  // Spawns the pair's effect into `slot` and starts it; nothing for a pair without one.
  static void Mix(ChipType pa, ChipType pb, SlotForChip* slot, SlotForChip* slotFrom, int targetId, int subId,
                  Side swapDirection);

  bool destroingLock = true;
  int targetId = -1;  // the colour the effect aims at (-1 none)
  int subId = -1;     // the other piece's colour
  engine::Ref<Slot> lockGravitySlot;
  engine::Ref<Slot> lockGravitySlotFrom;

  void Awake() override;
  void OnSpawned() override;
  void OnDespawned() override;
  // Starts the effect's frame-stepped work on the cell it occupies. The base has no work: it
  // ends at once.
  virtual void StartMixEffect();
  // The shared end: waits for destroingLock to drop, releases the held cells, leaves the cell
  // and goes back to the pool.
  engine::Task<> DestroyChipFunction(bool isCombine) override;

 protected:
  void ReleaseHeldCells();
};

}  // namespace oak
