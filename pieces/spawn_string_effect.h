#pragma once
// Pooled names of short visual effects by kind number, and the spawn from the "GameEffect"
// pool. The caller places the effect and gives it back to that pool.
#include <string>

namespace engine {
class GameObject;
}

namespace oak {

enum class SpawnStringEffectType : int {
  SimpleChipCrushRed = 0,
  JamShootPurple = 37,
  JamSpreadPurple = 43,
  ScoreEffect = 80,
  TextEffect5Move = 103,
  TextEffectShuffle = 104,
  JellyLayerMake = 106,
  Max = 186,
};

class SpawnStringEffect {
 public:
  static constexpr int kCount = static_cast<int>(SpawnStringEffectType::Max);

  static const std::string& Get(int type);
  static void Register(int type, std::string name);

  // An active effect of that kind, or none (no name, or the pool cannot make it: silent, as
  // effects are optional). Use it within the call.
  static engine::GameObject* GetSpawnEffectObject(int type);
  static engine::GameObject* GetSpawnEffectObject(SpawnStringEffectType type) {
    return GetSpawnEffectObject(static_cast<int>(type));
  }
};

}  // namespace oak
