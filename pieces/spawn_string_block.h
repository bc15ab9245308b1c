#pragma once
// Pooled names of pieces and combination effects by kind number, and the spawn from the
// "Blocks" pool. Code never spells these names: it asks by kind. Every kind the game spawns has a
// name (the plus-move chips, the cracker and the numbered chocolate piece were given theirs here,
// so the board never asks the pool for the empty text); kinds nothing spawns yet (the small-candy
// family) stay empty. A name the pool cannot make gives none, logged once per kind.
#include <string>
#include <utility>

#include "pieces/spawn_table.h"

namespace oak {

enum class SpawnStringBlockType : int {
  SimpleBlockRed = 0,
  SimpleBlockOrange = 1,
  SimpleBlockYellow = 2,
  SimpleBlockGreen = 3,
  SimpleBlockBlue = 4,
  SimpleBlockPurple = 5,
  BombRed = 6,
  BombOrange = 7,
  BombYellow = 8,
  BombGreen = 9,
  BombBlue = 10,
  BombPurple = 11,
  HBombRed = 12,
  HBombOrange = 13,
  HBombYellow = 14,
  HBombGreen = 15,
  HBombBlue = 16,
  HBombPurple = 17,
  VBombRed = 18,
  VBombOrange = 19,
  VBombYellow = 20,
  VBombGreen = 21,
  VBombBlue = 22,
  VBombPurple = 23,
  RainbowBomb = 24,
  RainbowBombUse = 25,
  SmallCandy = 26,
  BringDownObjectBag = 27,
  SimpleSimpleMixEffect = 28,
  HVBombMixEffect = 29,
  SimpleHBombMixEffect = 30,
  SimpleVBombMixEffect = 31,
  SimpleHVBombMixEffect = 32,
  RainbowChipMixEffect = 33,
  RainbowRainbowMixEffect = 34,
  RainbowSimpleMixEffect = 35,
  RainbowHBombMixEffect = 36,
  RainbowVBombMixEffect = 37,
  LargeCandyMixEffect = 38,
  SmallCandyMixEffect = 39,
  SmallCandyHVBombMixEffect = 40,
  SmallCandySimpleBombMixEffect = 41,
  SmallCandyRainbowBombMixEffect = 42,
  CandyAfterMixEffectBomb = 43,
  CandyAfterMixEffectHVBomb = 44,
  Chip2x2Chip2x2MixEffect = 45,
  Chip2x2RainbowMixEffect = 46,
  Chip2x2HBombMixEffect = 47,
  Chip2x2VBombMixEffect = 48,
  Chip2x2SimpleBombMixEffect = 49,
  PlusMoveChipRed = 50,
  PlusMoveChipOrange = 51,
  PlusMoveChipYellow = 52,
  PlusMoveChipGreen = 53,
  PlusMoveChipBlue = 54,
  PlusMoveChipPurple = 55,
  BombMakeRed = 56,
  BombMakeOrange = 57,
  BombMakeYellow = 58,
  BombMakeGreen = 59,
  BombMakeBlue = 60,
  BombMakePurple = 61,
  HBombMakeRed = 62,
  HBombMakeOrange = 63,
  HBombMakeYellow = 64,
  HBombMakeGreen = 65,
  HBombMakeBlue = 66,
  HBombMakePurple = 67,
  VBombMakeRed = 68,
  VBombMakeOrange = 69,
  VBombMakeYellow = 70,
  VBombMakeGreen = 71,
  VBombMakeBlue = 72,
  VBombMakePurple = 73,
  SmallCandyMake = 74,
  RainbowBombMake = 75,
  LargeCandyMake = 76,
  RainbowRainbowMixMake = 77,
  SmallCandyRolling = 78,
  LargeCandyRolling = 79,
  CandyBombRed = 80,
  CandyBombOrange = 81,
  CandyBombYellow = 82,
  CandyBombGreen = 83,
  CandyBombBlue = 84,
  CandyBombPurple = 85,
  OreoCracker = 86,
  NumberChocolate = 87,
  Chip2x2Red = 88,
  Chip2x2Orange = 89,
  Chip2x2Yellow = 90,
  Chip2x2Green = 91,
  Chip2x2Blue = 92,
  Chip2x2Purple = 93,
  Max = 94,
};

class SpawnStringBlock {
 public:
  static constexpr int kCount = static_cast<int>(SpawnStringBlockType::Max);
  using Table = SpawnTable<SpawnStringBlockType, kCount>;

  static const std::string& Get(int type) { return Names().Get(type); }
  static const std::string& Get(SpawnStringBlockType type) { return Get(static_cast<int>(type)); }
  // Adds or replaces the name of a kind (kinds outside 0..93 are ignored).
  static void Register(int type, std::string_view name) { Names().Set(type, name); }

  // An active object of that kind from the "Blocks" pool, or none. Use it within the call.
  static engine::GameObject* GetSpawnBlockObject(int type) { return Names().Spawn(type); }
  static engine::GameObject* GetSpawnBlockObject(SpawnStringBlockType type) {
    return GetSpawnBlockObject(static_cast<int>(type));
  }
  // Per-colour kinds: a colour outside 0..5 gives none (and a log line), never the object of a
  // neighbouring kind.
  static engine::GameObject* GetSpawnBlockObjectSimpleChip(int k) { return ByColour(Kind::SimpleBlockRed, k); }
  static engine::GameObject* GetSpawnBlockObjectSimpleBomb(int k) { return ByColour(Kind::BombRed, k); }
  static engine::GameObject* GetSpawnBlockObjectHBomb(int k) { return ByColour(Kind::HBombRed, k); }
  static engine::GameObject* GetSpawnBlockObjectVBomb(int k) { return ByColour(Kind::VBombRed, k); }
  static engine::GameObject* GetSpawnBlockObjectPlusMoveChip(int k) { return ByColour(Kind::PlusMoveChipRed, k); }
  static engine::GameObject* GetSpawnBlockObjectBombMake(int k) { return ByColour(Kind::BombMakeRed, k); }
  static engine::GameObject* GetSpawnBlockObjectHBombMake(int k) { return ByColour(Kind::HBombMakeRed, k); }
  static engine::GameObject* GetSpawnBlockObjectVBombMake(int k) { return ByColour(Kind::VBombMakeRed, k); }
  static engine::GameObject* GetSpawnBlockObjectChip2x2(int k) { return ByColour(Kind::Chip2x2Red, k); }
  static engine::GameObject* GetSpawnBlockObjectBringDown() { return GetSpawnBlockObject(Kind::BringDownObjectBag); }

  static bool IsColour(int k) { return IsChipColour(k); }

 private:
  using Kind = SpawnStringBlockType;
  static Table& Names();
  static engine::GameObject* ByColour(Kind red, int k) { return Names().SpawnColour(red, k); }
};

}  // namespace oak
