/*
 * Numbers the visual effects and turns a kind, or a row plus a colour, into an active pooled
 * object. Methods that pick by colour go through ByColour, where the colour is checked before it
 * is added to the row's red kind; the others go to the table by number. Both paths end in the same
 * table, reached through Names(), so a name changed by Register applies to later spawns on either
 * path.
 */
#pragma once
// Pooled names of short visual effects by kind number, and the spawn from the "GameEffect"
// pool. The caller places the effect and gives it back to that pool. Kinds the game spawns all
// have a name; kinds nothing spawns stay empty.
#include <string>
#include <utility>

#include "pieces/spawn_table.h"

namespace oak {

// The number is an index into the name table, and a colour row takes six numbers in a run even
// where only its red kind is listed. A new kind must not land in such a run: 45 looks free but is
// the orange kind of the row at SmallCandyHVMixMakeRed (44).
enum class SpawnStringEffectType : int {
  SimpleChipCrushRed = 0,
  SimpleChipCrushOrange = 1,
  SimpleChipCrushYellow = 2,
  SimpleChipCrushGreen = 3,
  SimpleChipCrushBlue = 4,
  SimpleChipCrushPurple = 5,
  BombCrushRed = 6,
  BombCrushOrange = 7,
  BombCrushYellow = 8,
  BombCrushGreen = 9,
  BombCrushBlue = 10,
  BombCrushPurple = 11,
  HBombCrushRed = 12,
  HBombCrushOrange = 13,
  HBombCrushYellow = 14,
  HBombCrushGreen = 15,
  HBombCrushBlue = 16,
  HBombCrushPurple = 17,
  VBombCrushRed = 18,
  VBombCrushOrange = 19,
  VBombCrushYellow = 20,
  VBombCrushGreen = 21,
  VBombCrushBlue = 22,
  VBombCrushPurple = 23,
  RainbowThrow = 24,
  BombBombMixCrush = 25,
  HBombBombMixCrush = 26,
  VBombBombMixCrush = 27,
  HVBombMixCrush = 28,
  RainbowRainbowMixRemove = 29,
  JamShootRed = 32,
  // Equals JamShootRed + 5, so GetSpawnEffectObjectJamShoot(5) arrives at this kind and at the
  // name set for it alone.
  JamShootPurple = 37,
  JamSpreadRed = 38,
  JamSpreadPurple = 43,
  SmallCandyHVMixMakeRed = 44,
  SmallCandyHVMixRemoveRed = 50,
  SmallCandyHVMixLineRed = 56,
  SmallCandyBombMixMakeRed = 62,
  SmallCandyBombMixRemoveRed = 68,
  SmallCandyBombMixLineRed = 74,
  ScoreEffect = 80,
  BringDownEffectLight = 81,
  BringDownEffectSwallowBag = 82,
  BringDownEffectTrail = 83,
  BringDownUIEffectDecrease = 84,
  RescueFriendCrush = 85,
  RescueFriendCollect = 86,
  MilkFilling = 87,
  MilkFillingEnd = 88,
  CandyCollectTailRed = 89,
  // The row runs to 100, and 101 belongs to no row or listed kind; a lookup there gives the empty
  // text unless Register has named it.
  CandyCollectTailBlockRed = 95,
  CollectMakeRainbowBlock = 102,
  TextEffect5Move = 103,
  TextEffectShuffle = 104,
  JellyLayerMake = 106,
  PastryBagStunStart = 107,
  PastryBagStunLoop = 108,
  PastryBagStunEnd = 109,
  PastryBagAction = 110,
  ThrowingChocolateDrop = 111,
  ChameleonChipIdle = 112,
  ChameleonChipAction = 113,
  CollectBonusReward = 114,
  // The numbers 115 to 125 have no enumerator. They are still inside the table, so Register
  // accepts them, and until then they spawn nothing.
  ClothButtonBreakLv1 = 126,
  ClothButtonBreakLv2 = 127,
  ClothButtonBreakLv3 = 128,
  ClothButtonBreakFinal = 129,
  YarnBreakHorizontal = 130,
  YarnBreakVertical = 131,
  SuccessBuy3Move = 132,
  SuccessBuy5Move = 133,
  SuccessBuyMagicHammer = 134,
  SuccessBuyCandyCrane = 135,
  SuccessBuyCandyPack = 136,
  SuccessBuyLife = 137,
  SuccessBuyBoosterHBomb = 138,
  SuccessBuyBoosterVBomb = 139,
  SuccessBuyBoosterShuffle = 140,
  TextEffectAddStuffs = 141,
  UIEffectAddMove = 142,
  DecreaseOneLife = 143,
  RainbowIdleAnimation = 144,
  ChocolateJailMake = 145,
  PastryBagDamaged = 146,
  PastryBagCrushed = 147,
  TextEffectItemShuffle = 148,
  GetOCCToken = 151,
  GreenSlimeParentBreed = 152,
  GreenSlimeParentStunStart = 153,
  GreenSlimeParentStunLoop = 154,
  GreenSlimeParentStunEnd = 155,
  GreenSlimeParentDeathStart = 156,
  GreenSlimeParentDeathLoop = 157,
  GreenSlimeBreedingStartT = 158,
  GreenSlimeBreedingStartB = 159,
  GreenSlimeBreedingStartR = 160,
  GreenSlimeBreedingStartL = 161,
  GreenSlimeBreedingEndT = 162,
  GreenSlimeBreedingEndB = 163,
  GreenSlimeBreedingEndR = 164,
  GreenSlimeBreedingEndL = 165,
  GreenSlimePop = 166,
  PocketCollectFinish = 167,
  PocketGoalInTop = 168,
  PocketGoalInBottom = 169,
  PocketGoalInRight = 170,
  PocketGoalInLeft = 171,
  PiggyBankJewelTing = 172,
  Chip2x2CrushRed = 173,
  Chip2x2HoveringRed = 179,
  FX_2x2Hit = 185,
  // One above the highest kind, 185, because it is the table's size. A kind added at the end needs
  // this raised, or Set would ignore its name and Spawn would give none.
  Max = 186,
};

class SpawnStringEffect {
 public:
  static constexpr int kCount = static_cast<int>(SpawnStringEffectType::Max);
  using Table = SpawnTable<SpawnStringEffectType, kCount>;

  // The reference points into the shared table, which lives until the program ends, so a later
  // Register for the same kind changes the text seen through it. Any number may be passed; outside
  // 0..185 the result is the empty text.
  static const std::string& Get(int type) { return Names().Get(type); }
  static const std::string& Get(SpawnStringEffectType type) { return Get(static_cast<int>(type)); }
  // Takes effect at the next spawn of the kind. A number outside 0..185 is ignored without a log
  // line, and whether the pool holds the name is checked only when spawning.
  static void Register(int type, std::string_view name) { Names().Set(type, name); }

  // An active effect of that kind, or none (no name, or the pool cannot make it: silent, as
  // effects are optional). Use it within the call.
  static engine::GameObject* GetSpawnEffectObject(int type) { return Names().Spawn(type); }
  static engine::GameObject* GetSpawnEffectObject(SpawnStringEffectType type) {
    return GetSpawnEffectObject(static_cast<int>(type));
  }
  // Per-colour kinds: a colour outside 0..5 gives none and a log line.
  static engine::GameObject* GetSpawnEffectObjectSimpleChipCrush(int k) {
    return ByColour(Kind::SimpleChipCrushRed, k);
  }
  static engine::GameObject* GetSpawnEffectObjectSimpleBombCrush(int k) { return ByColour(Kind::BombCrushRed, k); }
  static engine::GameObject* GetSpawnEffectObjectHBombCrush(int k) { return ByColour(Kind::HBombCrushRed, k); }
  static engine::GameObject* GetSpawnEffectObjectVBombCrush(int k) { return ByColour(Kind::VBombCrushRed, k); }
  // One throw object serves every colour.
  static engine::GameObject* GetSpawnEffectObjectRainbowThrow(int) { return GetSpawnEffectObject(Kind::RainbowThrow); }
  // The colour is not looked at, so a value outside 0..5 does not prevent the spawn and logs
  // nothing.
  static engine::GameObject* GetSpawnEffectObjectHBombBombMixCrush(int) {
    return GetSpawnEffectObject(Kind::HBombBombMixCrush);
  }
  static engine::GameObject* GetSpawnEffectObjectVBombBombMixCrush(int) {
    return GetSpawnEffectObject(Kind::VBombBombMixCrush);
  }
  static engine::GameObject* GetSpawnEffectObjectHVBombMixCrush(int) {
    return GetSpawnEffectObject(Kind::HVBombMixCrush);
  }
  static engine::GameObject* GetSpawnEffectObjectJamShoot(int k) { return ByColour(Kind::JamShootRed, k); }
  static engine::GameObject* GetSpawnEffectObjectJamSpread(int k) { return ByColour(Kind::JamSpreadRed, k); }
  static engine::GameObject* GetSpawnEffectObjectBringDownSwallow() {
    return GetSpawnEffectObject(Kind::BringDownEffectSwallowBag);
  }
  static engine::GameObject* GetSpawnEffectObjectSmallCandyHVMixMake(int k) {
    return ByColour(Kind::SmallCandyHVMixMakeRed, k);
  }
  static engine::GameObject* GetSpawnEffectObjectSmallCandyHVMixRemove(int k) {
    return ByColour(Kind::SmallCandyHVMixRemoveRed, k);
  }
  static engine::GameObject* GetSpawnEffectObjectSmallCandyHVMixLine(int k) {
    return ByColour(Kind::SmallCandyHVMixLineRed, k);
  }
  static engine::GameObject* GetSpawnEffectObjectSmallCandyBombMixMake(int k) {
    return ByColour(Kind::SmallCandyBombMixMakeRed, k);
  }
  static engine::GameObject* GetSpawnEffectObjectSmallCandyBombMixRemove(int k) {
    return ByColour(Kind::SmallCandyBombMixRemoveRed, k);
  }
  static engine::GameObject* GetSpawnEffectObjectSmallCandyBombMixLine(int k) {
    return ByColour(Kind::SmallCandyBombMixLineRed, k);
  }
  static engine::GameObject* GetSpawnEffectObjectChip2x2Crush(int k) { return ByColour(Kind::Chip2x2CrushRed, k); }
  static engine::GameObject* GetSpawnEffectObjectChip2x2Hovering(int k) {
    return ByColour(Kind::Chip2x2HoveringRed, k);
  }

 private:
  using Kind = SpawnStringEffectType;
  static Table& Names();
  // The check has to come before the addition: HBombCrushRed (12) with colour 6 would otherwise
  // give 18, which is VBombCrushRed.
  static engine::GameObject* ByColour(Kind red, int k) { return Names().SpawnColour(red, k); }
};

}  // namespace oak
