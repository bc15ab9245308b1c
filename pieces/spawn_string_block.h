#pragma once
// Pooled names of pieces and combination effects by kind number, and the spawn from the
// "Blocks" pool. Code never spells these names: it asks by kind. Kinds without a registered
// name give the empty text; a kind with a name the pool cannot make gives none (each such name
// is logged once).
#include <string>

namespace engine {
class GameObject;
}

namespace oak {

enum class SpawnStringBlockType : int {
  SimpleBlockRed = 0,
  BombRed = 6,
  HBombRed = 12,
  VBombRed = 18,
  RainbowBomb = 24,
  RainbowBombUse = 25,
  SmallCandy = 26,
  BringDownObjectBag = 27,
  RainbowChipMixEffect = 33,
  PlusMoveChipRed = 50,
  OreoCracker = 86,
  NumberChocolate = 87,
  Chip2x2Red = 88,
  Max = 94,
};

class SpawnStringBlock {
 public:
  static constexpr int kCount = static_cast<int>(SpawnStringBlockType::Max);

  static const std::string& Get(int type);
  // Adds or replaces the name of a kind (kinds outside 0..93 are ignored).
  static void Register(int type, std::string name);

  // An active object of that kind from the "Blocks" pool, or none. Use it within the call.
  static engine::GameObject* GetSpawnBlockObject(int type);
  static engine::GameObject* GetSpawnBlockObject(SpawnStringBlockType type) {
    return GetSpawnBlockObject(static_cast<int>(type));
  }
  static engine::GameObject* GetSpawnBlockObjectSimpleChip(int k) { return GetSpawnBlockObject(k); }
  static engine::GameObject* GetSpawnBlockObjectSimpleBomb(int k) { return GetSpawnBlockObject(k + 6); }
  static engine::GameObject* GetSpawnBlockObjectHBomb(int k) { return GetSpawnBlockObject(k + 12); }
  static engine::GameObject* GetSpawnBlockObjectVBomb(int k) { return GetSpawnBlockObject(k + 18); }
  static engine::GameObject* GetSpawnBlockObjectPlusMoveChip(int k) { return GetSpawnBlockObject(k + 50); }
  static engine::GameObject* GetSpawnBlockObjectBringDown() { return GetSpawnBlockObject(27); }
  static engine::GameObject* GetSpawnBlockObjectChip2x2(int k) { return GetSpawnBlockObject(k + 88); }
};

}  // namespace oak
