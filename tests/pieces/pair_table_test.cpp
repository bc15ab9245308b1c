// The combination pair table: which unordered pairs of kinds combine and the effect each spawns.
#include <gtest/gtest.h>

#include "pieces/bomb_mix_effect.h"
#include "pieces/spawn_string_block.h"

namespace {
using namespace oak;
using C = ChipType;
using S = SpawnStringBlockType;

// Each row is tried as {a, b} and as {b, a}, so a pair is listed once and the lookup has to ignore
// order. The membership test, the effect lookup and the spawn string of that effect must agree for
// both orders.
TEST(PairTable, EachPairSpawnsItsEffectInEitherOrder) {
  struct Row {
    C a, b;
    S effect;
    // Serves twice: as the label in failure messages and as the string that SpawnStringBlock::Get
    // must return for the effect.
    const char* name;
  };
  const Row rows[] = {
      {C::SimpleBomb, C::SimpleBomb, S::SimpleSimpleMixEffect, "SimpleSimpleMixEffect"},
      {C::VBomb, C::VBomb, S::HVBombMixEffect, "HVBombMixEffect"},
      {C::HBomb, C::HBomb, S::HVBombMixEffect, "HVBombMixEffect"},
      {C::HBomb, C::VBomb, S::HVBombMixEffect, "HVBombMixEffect"},
      {C::VBomb, C::SimpleBomb, S::SimpleHVBombMixEffect, "SimpleHVBombMixEffect"},
      {C::HBomb, C::SimpleBomb, S::SimpleHVBombMixEffect, "SimpleHVBombMixEffect"},
      {C::RainbowBomb, C::SimpleChip, S::RainbowChipMixEffect, "RainbowChipMixEffect"},
      {C::RainbowBomb, C::RainbowBomb, S::RainbowRainbowMixEffect, "RainbowRainbowMixEffect"},
      {C::RainbowBomb, C::SimpleBomb, S::RainbowSimpleMixEffect, "RainbowSimpleMixEffect"},
      {C::RainbowBomb, C::HBomb, S::RainbowHBombMixEffect, "RainbowHBombMixEffect"},
      {C::RainbowBomb, C::VBomb, S::RainbowVBombMixEffect, "RainbowVBombMixEffect"},
      {C::Chip2x2, C::Chip2x2, S::Chip2x2Chip2x2MixEffect, "Chip2x2Chip2x2MixEffect"},
      {C::Chip2x2, C::HBomb, S::Chip2x2HBombMixEffect, "Chip2x2HBombMixEffect"},
      {C::Chip2x2, C::VBomb, S::Chip2x2VBombMixEffect, "Chip2x2VBombMixEffect"},
      {C::Chip2x2, C::SimpleBomb, S::Chip2x2SimpleBombMixEffect, "Chip2x2SimpleBombMixEffect"},
      {C::Chip2x2, C::RainbowBomb, S::Chip2x2RainbowMixEffect, "Chip2x2RainbowMixEffect"},
  };
  for (const Row& r : rows) {
    for (BombPair p : {BombPair{r.a, r.b}, BombPair{r.b, r.a}}) {
      EXPECT_TRUE(BombMixEffect::ContainsPair(p.a, p.b)) << r.name;
      // An assert, not an expect, because the next line dereferences the optional, which is
      // undefined when it is empty.
      ASSERT_EQ(BombMixEffect::EffectOf(p), r.effect) << r.name;
      EXPECT_EQ(SpawnStringBlock::Get(*BombMixEffect::EffectOf(p)), r.name);
    }
    // Pairs that compare equal must also hash equal, or a hashed container could miss the reversed
    // pair.
    EXPECT_EQ(BombPairHash{}(BombPair{r.a, r.b}), BombPairHash{}(BombPair{r.b, r.a}));
  }
}

TEST(PairTable, OtherPairsDoNotCombine) {
  // Several of these share a kind with a combining pair, so matching on one half of a pair is not
  // enough. {None, None} covers two empty values.
  const BombPair none[] = {{C::SimpleChip, C::SimpleChip},    {C::RainbowBomb, C::BringDown},
                           {C::RainbowBomb, C::OreoCracker},  {C::SimpleBomb, C::SimpleChip},
                           {C::HBomb, C::SimpleChip},         {C::Chip2x2, C::SimpleChip},
                           {C::ChamelonChip, C::RainbowBomb}, {C::None, C::None}};
  for (const BombPair& p : none) {
    // This passes the whole pair, while the test above passes two kinds, so both ways of calling
    // the check are exercised.
    EXPECT_FALSE(BombMixEffect::ContainsPair(p)) << static_cast<int>(p.a) << "+" << static_cast<int>(p.b);
    EXPECT_FALSE(BombMixEffect::EffectOf(p).has_value());
  }
  // Equal hashes alone do not make equal pairs: (HBomb 6, SimpleChip 1) and (VBomb 7, None 0).
  EXPECT_FALSE((BombPair{C::HBomb, C::SimpleChip} == BombPair{C::VBomb, C::None}));
}

}  // namespace
