#pragma once
// Pooled names of the play-field effects of obstacles by kind number, and the spawn from the
// "GamePlaying" pool.
#include <string>

#include "pieces/spawn_table.h"

namespace oak {

enum class SpawnStringGamePlayingType : int {
  MovableBoardEffect = 0,
  BossCursorAppear = 1,
  BossCursor = 2,
  BossAttack = 3,
  CrowMove = 4,
  CrowBeAttacked = 5,
  CrowRemove = 6,
  MagicalCrowMove = 7,
  MagicalCrowBeAttacked = 8,
  MagicalCrowRemove = 9,
  MagicalCrowAttack = 10,
  MagicalCrowAttackedBlock = 11,
  EffectDiggingCollect = 12,
  EffectDiggingCollectTreasureG1 = 13,
  EffectDiggingCollectTreasureG2 = 14,
  EffectDiggingCollectTreasureG3 = 15,
  PocketCollect = 16,
  Max = 17,
};

class SpawnStringGamePlaying {
 public:
  static constexpr int kCount = static_cast<int>(SpawnStringGamePlayingType::Max);
  using Table = SpawnTable<SpawnStringGamePlayingType, kCount>;

  static const std::string& Get(int type) { return Names().Get(type); }
  static const std::string& Get(SpawnStringGamePlayingType type) { return Get(static_cast<int>(type)); }
  // An active object of that kind from the "GamePlaying" pool, or none. Use it within the call.
  static engine::GameObject* GetSpawnObject(int type) { return Names().Spawn(type); }
  static engine::GameObject* GetSpawnObject(SpawnStringGamePlayingType type) {
    return GetSpawnObject(static_cast<int>(type));
  }

 private:
  static Table& Names();
};

}  // namespace oak
