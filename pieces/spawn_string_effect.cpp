#include "pieces/spawn_string_effect.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"

namespace oak {

namespace {
constexpr const char* kLetters[6] = {"R", "O", "Y", "G", "B", "P"};
constexpr const char* kWords[6] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};

std::array<std::string, SpawnStringEffect::kCount>& Names() {
  static std::array<std::string, SpawnStringEffect::kCount> names = [] {
    std::array<std::string, SpawnStringEffect::kCount> n;
    for (int k = 0; k < 6; ++k) {
      const std::string l = kLetters[k], w = kWords[k];
      n[k] = "EffSimpleRemove" + l;
      n[6 + k] = "EffBombRemove" + l;
      n[12 + k] = "EffHBombRemove" + l;
      n[18 + k] = "EffVBombRemove" + l;
      // The jam shots and spreads of the other colours; purple keeps its own name below.
      n[32 + k] = "Eff_jam_attack_" + l;
      n[38 + k] = "Eff_jam_damage_" + l;
      n[44 + k] = "EffSmallCandyHVMixMake" + l;
      n[50 + k] = "EffSmallCandyHVMixRemove" + l;
      n[56 + k] = "EffSmallCandyHVMixLine" + l;
      n[62 + k] = "EffSmallCandyBombMixMake" + l;
      n[68 + k] = "EffSmallCandyBombMixRemove" + l;
      n[74 + k] = "EffSmallCandyBombMixLine" + l;
      n[89 + k] = "Eff_Collect_" + w;
      n[95 + k] = "Eff_Collect_block_" + w;
      n[173 + k] = "Eff2x2Remove" + l;
      n[179 + k] = "Eff2x2Hovering" + l;
    }
    n[24] = "EffRainbowThrow";
    n[25] = "EffBombBombMix";
    n[26] = "EffHBombBombMix";
    n[27] = "EffVBombBombMix";
    n[28] = "EffHVBombMix";
    n[29] = "EffRainbowRainbowMixRemove";
    n[37] = "Eff_jam_yellow_attack";
    n[43] = "Eff_jam_yellow_damage";
    n[80] = "ScoreEffect";
    n[81] = "Eff_bd_light";
    n[82] = "Obstacle_bd_bag";
    n[83] = "Eff_bd_taillight";
    n[84] = "Eff_Collect_Obastacle";
    n[87] = "Eff_milk_fill";
    n[88] = "Eff_milk_fill_end";
    n[102] = "CollectMakeSpecialRainbowBlock";
    n[103] = "Eff_txt_5move";
    n[104] = "Eff_txt_shuffle";
    n[106] = "Eff_Jam_make";
    n[112] = "Eff_chameleon_idle";
    n[113] = "Eff_chameleon_action";
    n[114] = "Eff_gauge_item";
    n[132] = "Eff_Success_Buy_3Move";
    n[133] = "Eff_Success_Buy_5Move";
    n[134] = "Eff_Success_Buy_magic_hammer";
    n[136] = "Eff_Success_Buy_candy_pack";
    n[138] = "Eff_Success_Buy_H_Bomb";
    n[139] = "Eff_Success_Buy_V_Bomb";
    n[140] = "Eff_Success_Buy_shuffle";
    n[141] = "Eff_text_add_stuffs";
    n[142] = "Eff_move_booster";
    n[144] = "Eff_Rainbow_idle";
    n[172] = "PiggyBankJewelTing_Fx";
    n[185] = "FX_2x2Hit";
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

engine::GameObject* SpawnStringEffect::ByColour(int first, int k) {
  if (k < 0 || k > 5) {
    engine::Log::Warning("[Pieces] colour " + std::to_string(k) + " asked of effect kind " + std::to_string(first) +
                         " is not 0..5; nothing is shown");
    return nullptr;
  }
  return GetSpawnEffectObject(first + k);
}

engine::GameObject* SpawnStringEffect::GetSpawnEffectObject(int type) {
  const std::string& name = Get(type);
  engine::Pool* pool = engine::Pools::Get("GameEffect");
  if (name.empty() || !pool || !pool->Holds(name)) return nullptr;
  return pool->Spawn(name).Get();
}

}  // namespace oak
