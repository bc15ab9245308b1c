#include "pieces/spawn_string_game_playing.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"

namespace oak {

const std::string& SpawnStringGamePlaying::Get(int type) {
  static const std::array<std::string, kCount> names{"",
                                                     "Eff_Boss_stick_appear",
                                                     "Eff_Boss_stick",
                                                     "Eff_witch_hit",
                                                     "Eff_Crow_move",
                                                     "Eff_Crow_attack",
                                                     "Eff_Crow_remove",
                                                     "Eff_MC_move",
                                                     "Eff_MC_attack",
                                                     "Eff_MC_remove",
                                                     "Eff_MC_hit",
                                                     "Eff_MC_magic",
                                                     "Effect_Digging_Collect",
                                                     "Effect_Digging_Collect_Treasure_G1",
                                                     "Effect_Digging_Collect_Treasure_G2",
                                                     "Effect_Digging_Collect_Treasure_G3",
                                                     "Obstacle_Pocket_collect_02"};
  static const std::string kEmpty;
  return type >= 0 && type < kCount ? names[type] : kEmpty;
}

engine::GameObject* SpawnStringGamePlaying::GetSpawnObject(int type) {
  const std::string& name = Get(type);
  engine::Pool* pool = engine::Pools::Get("GamePlaying");
  if (name.empty() || !pool || !pool->Holds(name)) return nullptr;
  return pool->Spawn(name).Get();
}

}  // namespace oak
