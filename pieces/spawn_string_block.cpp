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
      const std::string l = kLetters[k];
      names[k] = "EffSimple" + l;
      names[6 + k] = "EffBomb" + l;
      names[12 + k] = "EffHBomb" + l;
      names[18 + k] = "EffVBomb" + l;
      names[50 + k] = "EffPlusMove" + l;
      names[56 + k] = "EffBombMake" + l;
      names[62 + k] = "EffHBombMake" + l;
      names[68 + k] = "EffVBombMake" + l;
      names[88 + k] = "Eff2x2" + l;
    }
    names[24] = "EffRainbow";
    names[25] = "EffRainbowUse";
    names[27] = "BringDownObjectBag";
    const char* own[] = {"SimpleSimpleMixEffect",   "HVBombMixEffect",        "SimpleHBombMixEffect",
                         "SimpleVBombMixEffect",    "SimpleHVBombMixEffect",  "RainbowChipMixEffect",
                         "RainbowRainbowMixEffect", "RainbowSimpleMixEffect", "RainbowHBombMixEffect",
                         "RainbowVBombMixEffect"};
    for (int i = 0; i < 10; ++i) names[28 + i] = own[i];
    const char* box[] = {"Chip2x2Chip2x2MixEffect", "Chip2x2RainbowMixEffect", "Chip2x2HBombMixEffect",
                         "Chip2x2VBombMixEffect", "Chip2x2SimpleBombMixEffect"};
    for (int i = 0; i < 5; ++i) names[45 + i] = box[i];
    names[75] = "EffRainbowMake";
    names[77] = "EffRainbowRainbowMixMake";
    names[86] = "EffOreoCracker";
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

engine::GameObject* SpawnStringBlock::ByColour(int first, int k) {
  if (!IsColour(k)) {
    engine::Log::Warning("[Pieces] colour " + std::to_string(k) + " asked of block kind " + std::to_string(first) +
                         " is not 0..5; nothing is made");
    return nullptr;
  }
  return GetSpawnBlockObject(first + k);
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
