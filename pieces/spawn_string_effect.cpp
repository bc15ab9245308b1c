#include "pieces/spawn_string_effect.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"

namespace oak {

namespace {
constexpr const char* kLetters[6] = {"R", "O", "Y", "G", "B", "P"};

std::array<std::string, SpawnStringEffect::kCount>& Names() {
  static std::array<std::string, SpawnStringEffect::kCount> names = [] {
    std::array<std::string, SpawnStringEffect::kCount> n;
    for (int k = 0; k < 6; ++k) n[k] = std::string("EffSimpleRemove") + kLetters[k];
    n[37] = "Eff_jam_yellow_attack";
    n[43] = "Eff_jam_yellow_damage";
    n[80] = "ScoreEffect";
    n[103] = "Eff_txt_5move";
    n[104] = "Eff_txt_shuffle";
    n[106] = "Eff_Jam_make";
    return n;
  }();
  return names;
}
}  // namespace

const std::string& SpawnStringEffect::Get(int type) {
  static const std::string kEmpty;
  return type >= 0 && type < kCount ? Names()[type] : kEmpty;
}

void SpawnStringEffect::Register(int type, std::string name) {
  if (type >= 0 && type < kCount) Names()[type] = std::move(name);
}

engine::GameObject* SpawnStringEffect::GetSpawnEffectObject(int type) {
  const std::string& name = Get(type);
  engine::Pool* pool = engine::Pools::Get("GameEffect");
  if (name.empty() || !pool || !pool->Holds(name)) return nullptr;
  return pool->Spawn(name).Get();
}

}  // namespace oak
