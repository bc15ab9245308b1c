/*
 * Gives effect kinds their pooled names and builds the one table that the class's lookups and
 * spawns share. Fill writes the colour rows before the single kinds, because a later Set replaces
 * an earlier name and two purple kinds depend on that. Names() runs Fill once, on its first call.
 * At each spawn the table asks EffectPool for the pool, then looks for the kind's name in it; a
 * kind that Fill leaves out spawns nothing unless Register names it.
 */
#include "pieces/spawn_string_effect.h"

#include "engine/pool/pools.h"

namespace oak {

namespace {
// Suffixes in colour order, 0 to 5. SetColours pairs entry k with kind red + k, so BombCrushGreen
// (6 + 3) becomes EffBombRemoveG.
constexpr SpawnStringEffect::Table::Colours kLetters = {"R", "O", "Y", "G", "B", "P"};
// The same order written as whole words, for the two collect-tail rows, whose object names end
// that way: kind 91 (89 + 2) is Eff_Collect_Yellow.
constexpr SpawnStringEffect::Table::Colours kWords = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};

// Effects are optional: a missing pool or object is silent.
engine::Pool* EffectPool() { return engine::Pools::Get("GameEffect"); }

void Fill(SpawnStringEffect::Table& t) {
  using K = SpawnStringEffectType;
  t.SetColours(K::SimpleChipCrushRed, "EffSimpleRemove", kLetters);
  t.SetColours(K::BombCrushRed, "EffBombRemove", kLetters);
  t.SetColours(K::HBombCrushRed, "EffHBombRemove", kLetters);
  t.SetColours(K::VBombCrushRed, "EffVBombRemove", kLetters);
  // The jam shots and spreads of the other colours; purple keeps its own name below.
  t.SetColours(K::JamShootRed, "Eff_jam_attack_", kLetters);
  t.SetColours(K::JamSpreadRed, "Eff_jam_damage_", kLetters);
  // The six small-candy rows lie back to back, 44 to 79, each starting six after the one before.
  // Only their red kinds have enumerators, so the other names are reached by adding a colour, as
  // 44 + 4 for EffSmallCandyHVMixMakeB.
  t.SetColours(K::SmallCandyHVMixMakeRed, "EffSmallCandyHVMixMake", kLetters);
  t.SetColours(K::SmallCandyHVMixRemoveRed, "EffSmallCandyHVMixRemove", kLetters);
  t.SetColours(K::SmallCandyHVMixLineRed, "EffSmallCandyHVMixLine", kLetters);
  t.SetColours(K::SmallCandyBombMixMakeRed, "EffSmallCandyBombMixMake", kLetters);
  t.SetColours(K::SmallCandyBombMixRemoveRed, "EffSmallCandyBombMixRemove", kLetters);
  t.SetColours(K::SmallCandyBombMixLineRed, "EffSmallCandyBombMixLine", kLetters);
  t.SetColours(K::CandyCollectTailRed, "Eff_Collect_", kWords);
  t.SetColours(K::CandyCollectTailBlockRed, "Eff_Collect_block_", kWords);
  t.SetColours(K::Chip2x2CrushRed, "Eff2x2Remove", kLetters);
  t.SetColours(K::Chip2x2HoveringRed, "Eff2x2Hovering", kLetters);
  t.Set(K::RainbowThrow, "EffRainbowThrow");
  t.Set(K::BombBombMixCrush, "EffBombBombMix");
  t.Set(K::HBombBombMixCrush, "EffHBombBombMix");
  t.Set(K::VBombBombMixCrush, "EffVBombBombMix");
  t.Set(K::HVBombMixCrush, "EffHVBombMix");
  t.Set(K::RainbowRainbowMixRemove, "EffRainbowRainbowMixRemove");
  // Kind 37 is the last of the row that starts at 32, so SetColours has already named it
  // Eff_jam_attack_P. This line replaces that name and must stay below the row, or the row would
  // overwrite it; the same holds for JamSpreadPurple, 38 + 5 = 43.
  t.Set(K::JamShootPurple, "Eff_jam_yellow_attack");
  t.Set(K::JamSpreadPurple, "Eff_jam_yellow_damage");
  t.Set(K::ScoreEffect, "ScoreEffect");
  t.Set(K::BringDownEffectLight, "Eff_bd_light");
  t.Set(K::BringDownEffectSwallowBag, "Obstacle_bd_bag");
  t.Set(K::BringDownEffectTrail, "Eff_bd_taillight");
  t.Set(K::BringDownUIEffectDecrease, "Eff_Collect_Obastacle");
  t.Set(K::MilkFilling, "Eff_milk_fill");
  t.Set(K::MilkFillingEnd, "Eff_milk_fill_end");
  t.Set(K::CollectMakeRainbowBlock, "CollectMakeSpecialRainbowBlock");
  t.Set(K::TextEffect5Move, "Eff_txt_5move");
  t.Set(K::TextEffectShuffle, "Eff_txt_shuffle");
  t.Set(K::JellyLayerMake, "Eff_Jam_make");
  t.Set(K::ChameleonChipIdle, "Eff_chameleon_idle");
  t.Set(K::ChameleonChipAction, "Eff_chameleon_action");
  t.Set(K::CollectBonusReward, "Eff_gauge_item");
  // SuccessBuyCandyCrane (135) and SuccessBuyLife (137) get no name in this group, so asking for
  // them gives no object unless Register names them first.
  t.Set(K::SuccessBuy3Move, "Eff_Success_Buy_3Move");
  t.Set(K::SuccessBuy5Move, "Eff_Success_Buy_5Move");
  t.Set(K::SuccessBuyMagicHammer, "Eff_Success_Buy_magic_hammer");
  t.Set(K::SuccessBuyCandyPack, "Eff_Success_Buy_candy_pack");
  t.Set(K::SuccessBuyBoosterHBomb, "Eff_Success_Buy_H_Bomb");
  t.Set(K::SuccessBuyBoosterVBomb, "Eff_Success_Buy_V_Bomb");
  t.Set(K::SuccessBuyBoosterShuffle, "Eff_Success_Buy_shuffle");
  t.Set(K::TextEffectAddStuffs, "Eff_text_add_stuffs");
  t.Set(K::UIEffectAddMove, "Eff_move_booster");
  t.Set(K::RainbowIdleAnimation, "Eff_Rainbow_idle");
  t.Set(K::PiggyBankJewelTing, "PiggyBankJewelTing_Fx");
  t.Set(K::FX_2x2Hit, "FX_2x2Hit");
  // The obstacles' effects: each kind names its own object.
  t.Set(K::RescueFriendCrush, "Eff_RescueFriendCrush");
  t.Set(K::RescueFriendCollect, "Eff_RescueFriendCollect");
  t.Set(K::PastryBagStunStart, "Eff_PastryBagStunStart");
  t.Set(K::PastryBagStunLoop, "Eff_PastryBagStunLoop");
  t.Set(K::PastryBagStunEnd, "Eff_PastryBagStunEnd");
  t.Set(K::PastryBagAction, "Eff_PastryBagAction");
  t.Set(K::ThrowingChocolateDrop, "Eff_ThrowingChocolateDrop");
  t.Set(K::ClothButtonBreakLv1, "Eff_ClothButtonBreakLv1");
  t.Set(K::ClothButtonBreakLv2, "Eff_ClothButtonBreakLv2");
  t.Set(K::ClothButtonBreakLv3, "Eff_ClothButtonBreakLv3");
  t.Set(K::ClothButtonBreakFinal, "Eff_ClothButtonBreakFinal");
  t.Set(K::YarnBreakHorizontal, "Eff_YarnBreakHorizontal");
  t.Set(K::YarnBreakVertical, "Eff_YarnBreakVertical");
  t.Set(K::ChocolateJailMake, "Eff_ChocolateJailMake");
  t.Set(K::PastryBagDamaged, "Eff_PastryBagDamaged");
  t.Set(K::PastryBagCrushed, "Eff_PastryBagCrushed");
  t.Set(K::GreenSlimeParentBreed, "Eff_GreenSlimeParentBreed");
  t.Set(K::GreenSlimeParentStunStart, "Eff_GreenSlimeParentStunStart");
  t.Set(K::GreenSlimeParentStunLoop, "Eff_GreenSlimeParentStunLoop");
  t.Set(K::GreenSlimeParentStunEnd, "Eff_GreenSlimeParentStunEnd");
  t.Set(K::GreenSlimeParentDeathStart, "Eff_GreenSlimeParentDeathStart");
  t.Set(K::GreenSlimeParentDeathLoop, "Eff_GreenSlimeParentDeathLoop");
  t.Set(K::GreenSlimeBreedingStartT, "Eff_GreenSlimeBreedingStartT");
  t.Set(K::GreenSlimeBreedingStartB, "Eff_GreenSlimeBreedingStartB");
  t.Set(K::GreenSlimeBreedingStartR, "Eff_GreenSlimeBreedingStartR");
  t.Set(K::GreenSlimeBreedingStartL, "Eff_GreenSlimeBreedingStartL");
  // Each End kind is numbered four above the Start kind with the same letter, as T at 158 and 162.
  t.Set(K::GreenSlimeBreedingEndT, "Eff_GreenSlimeBreedingEndT");
  t.Set(K::GreenSlimeBreedingEndB, "Eff_GreenSlimeBreedingEndB");
  t.Set(K::GreenSlimeBreedingEndR, "Eff_GreenSlimeBreedingEndR");
  t.Set(K::GreenSlimeBreedingEndL, "Eff_GreenSlimeBreedingEndL");
  t.Set(K::GreenSlimePop, "Eff_GreenSlimePop");
  t.Set(K::PocketCollectFinish, "Eff_PocketCollectFinish");
  t.Set(K::PocketGoalInTop, "Eff_PocketGoalInTop");
  t.Set(K::PocketGoalInBottom, "Eff_PocketGoalInBottom");
  t.Set(K::PocketGoalInRight, "Eff_PocketGoalInRight");
  t.Set(K::PocketGoalInLeft, "Eff_PocketGoalInLeft");
}
}  // namespace

SpawnStringEffect::Table& SpawnStringEffect::Names() {
  static Table t = [] {
    // The false turns off the warning for a name the pool cannot make. The two texts still appear
    // when a colour is out of range: [Pieces] colour 7 asked of effect kind 12 is not 0..5;
    // nothing is shown.
    Table made({"effect kind", "nothing is shown", &EffectPool, false});
    Fill(made);
    return made;
  }();
  return t;
}

}  // namespace oak
