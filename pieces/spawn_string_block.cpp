#include "pieces/spawn_string_block.h"

#include <array>
#include <bitset>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/pool/pool.h"
#include "shell/game_pools.h"

namespace oak {

namespace {
constexpr const char* kLetters[6] = {"R", "O", "Y", "G", "B", "P"};

struct Table {
  std::array<std::string, SpawnStringBlock::kCount> names;
  std::bitset<SpawnStringBlock::kCount> reported;
  Table() {
    for (int k = 0; k < 6; ++k) {
      names[k] = std::string("EffSimple") + kLetters[k];
      names[6 + k] = std::string("EffBomb") + kLetters[k];
      names[12 + k] = std::string("EffHBomb") + kLetters[k];
      names[18 + k] = std::string("EffVBomb") + kLetters[k];
      names[88 + k] = std::string("Eff2x2") + kLetters[k];
    }
    names[24] = "EffRainbow";
    names[25] = "EffRainbowUse";
    names[27] = "BringDownObjectBag";
    names[33] = "RainbowChipMixEffect";
  }
};

Table& T() {
  static Table t;
  return t;
}
}  // namespace

const std::string& SpawnStringBlock::Get(int type) {
  static const std::string kEmpty;
  if (type < 0 || type >= kCount) return kEmpty;
  return T().names[type];
}

void SpawnStringBlock::Register(int type, std::string name) {
  if (type < 0 || type >= kCount) return;
  T().names[type] = std::move(name);
  T().reported.reset(type);
}

engine::GameObject* SpawnStringBlock::GetSpawnBlockObject(int type) {
  const std::string& name = Get(type);
  engine::Pool* pool = PoolGameBlocks();
  if (!pool) return nullptr;
  if (name.empty() || !pool->Holds(name)) {
    if (type >= 0 && type < kCount && !T().reported.test(type)) {
      T().reported.set(type);
      engine::Log::Warning("[Pieces] block kind " + std::to_string(type) + " ('" + name +
                           "') has no pooled object; nothing is made");
    }
    return nullptr;
  }
  return pool->Spawn(name).Get();
}

}  // namespace oak
