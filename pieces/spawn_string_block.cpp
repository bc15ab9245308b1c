/*
 * Fills the table of block names and hands out its one shared copy. Names() builds the table on
 * the first call and returns the same object afterwards, so the lookups, registrations and spawns
 * of the class all see one set of names. The pool is passed as a function, which the table calls
 * at each spawn rather than while it is being built.
 */
#include "pieces/spawn_string_block.h"

#include "shell/game_pools.h"

namespace oak {

namespace {
// Entry k is appended for kind red + k, so the order must follow the enum's colours: entry 2 is Y,
// and SimpleBlockYellow (0 + 2) becomes EffSimpleY.
constexpr SpawnStringBlock::Table::Colours kLetters = {"R", "O", "Y", "G", "B", "P"};

void Fill(SpawnStringBlock::Table& t) {
  using K = SpawnStringBlockType;
  t.SetColours(K::SimpleBlockRed, "EffSimple", kLetters);
  t.SetColours(K::BombRed, "EffBomb", kLetters);
  t.SetColours(K::HBombRed, "EffHBomb", kLetters);
  t.SetColours(K::VBombRed, "EffVBomb", kLetters);
  t.SetColours(K::PlusMoveChipRed, "EffPlusMove", kLetters);
  t.SetColours(K::BombMakeRed, "EffBombMake", kLetters);
  t.SetColours(K::HBombMakeRed, "EffHBombMake", kLetters);
  t.SetColours(K::VBombMakeRed, "EffVBombMake", kLetters);
  t.SetColours(K::Chip2x2Red, "Eff2x2", kLetters);
  t.Set(K::RainbowBomb, "EffRainbow");
  t.Set(K::RainbowBombUse, "EffRainbowUse");
  t.Set(K::BringDownObjectBag, "BringDownObjectBag");
  // The combination effects go by their own names.
  t.Set(K::SimpleSimpleMixEffect, "SimpleSimpleMixEffect");
  t.Set(K::HVBombMixEffect, "HVBombMixEffect");
  t.Set(K::SimpleHBombMixEffect, "SimpleHBombMixEffect");
  t.Set(K::SimpleVBombMixEffect, "SimpleVBombMixEffect");
  t.Set(K::SimpleHVBombMixEffect, "SimpleHVBombMixEffect");
  t.Set(K::RainbowChipMixEffect, "RainbowChipMixEffect");
  t.Set(K::RainbowRainbowMixEffect, "RainbowRainbowMixEffect");
  t.Set(K::RainbowSimpleMixEffect, "RainbowSimpleMixEffect");
  t.Set(K::RainbowHBombMixEffect, "RainbowHBombMixEffect");
  t.Set(K::RainbowVBombMixEffect, "RainbowVBombMixEffect");
  t.Set(K::Chip2x2Chip2x2MixEffect, "Chip2x2Chip2x2MixEffect");
  t.Set(K::Chip2x2RainbowMixEffect, "Chip2x2RainbowMixEffect");
  t.Set(K::Chip2x2HBombMixEffect, "Chip2x2HBombMixEffect");
  t.Set(K::Chip2x2VBombMixEffect, "Chip2x2VBombMixEffect");
  t.Set(K::Chip2x2SimpleBombMixEffect, "Chip2x2SimpleBombMixEffect");
  t.Set(K::RainbowBombMake, "EffRainbowMake");
  t.Set(K::RainbowRainbowMixMake, "EffRainbowRainbowMixMake");
  t.Set(K::OreoCracker, "EffOreoCracker");
  t.Set(K::NumberChocolate, "EffNumberChocolate");
}
}  // namespace

SpawnStringBlock::Table& SpawnStringBlock::Names() {
  static Table t = [] {
    // The true asks for a warning the first time the pool lacks a kind's object, such as: [Pieces]
    // block kind 24 ('EffRainbow') has no pooled object; nothing is made.
    Table made({"block kind", "nothing is made", &PoolGameBlocks, true});
    Fill(made);
    return made;
  }();
  return t;
}

}  // namespace oak
