// The token tables of the level text.
#include "data/level_tokens.h"

#include <gtest/gtest.h>

#include <string>

#include "data/special_drop_names.h"

namespace {
using namespace oak;

// Type and colour are read by two separate functions, so each row states both results, also for
// tokens that name no piece.
struct ChipRow {
  const char* token;
  ChipType type;
  int color;
};

TEST(ChipTokens, ReadKindAndColour) {
  // The colour is the number after N even when the kind is rejected: "N7" gives None with colour
  // 7, "N1X" None with colour 1. "N1BB" shows that one trailing letter is the limit, and "N0B"
  // that a bomb needs a colour.
  const ChipRow rows[] = {
      {"N1", ChipType::SimpleChip, 1},   {"N6", ChipType::SimpleChip, 6},   {"N3B", ChipType::SimpleBomb, 3},
      {"N2H", ChipType::HBomb, 2},       {"N4V", ChipType::VBomb, 4},       {"N5C", ChipType::Chip2x2, 5},
      {"N0D", ChipType::BringDown, 0},   {"N0W", ChipType::RainbowBomb, 0}, {"N0R", ChipType::ChamelonChip, 0},
      {"N0O", ChipType::OreoCracker, 0}, {"E", ChipType::Empty, 0},         {"N0", ChipType::None, 0},
      {"N7", ChipType::None, 7},         {"N0B", ChipType::None, 0},        {"N1X", ChipType::None, 1},
      {"N1BB", ChipType::None, 1},       {"R", ChipType::None, 0},          {"", ChipType::None, 0},
      {"Nx", ChipType::None, 0},         {"0", ChipType::None, 0},
  };
  for (const ChipRow& r : rows) {
    EXPECT_EQ(GetChipTypeFromString(r.token), r.type) << r.token;
    EXPECT_EQ(GetChipColorFromString(r.token), r.color) << r.token;
  }
}

TEST(ChipTokens, WriteEveryKind) {
  struct Row {
    ChipType type;
    int id;
    const char* token;
  };
  // Kinds with a fixed token ignore the id: BringDown with id 5 is still "N0D". CrossBomb has no
  // letter of its own and is written like a plain piece, so its kind does not survive a round
  // trip.
  const Row rows[] = {
      {ChipType::Empty, 3, "E"},         {ChipType::None, 2, "0"},           {ChipType::BringDown, 5, "N0D"},
      {ChipType::RainbowBomb, 4, "N0W"}, {ChipType::ChamelonChip, 1, "N0R"}, {ChipType::OreoCracker, 6, "N0O"},
      {ChipType::SimpleBomb, 3, "N3B"},  {ChipType::HBomb, 2, "N2H"},        {ChipType::VBomb, 6, "N6V"},
      {ChipType::Chip2x2, 5, "N5C"},     {ChipType::SimpleChip, 4, "N4"},    {ChipType::CrossBomb, 2, "N2"},
  };
  for (const Row& r : rows) EXPECT_EQ(GetChipJsonFormat(r.type, r.id), r.token);
}

TEST(BlockTokens, ReadTable) {
  struct Row {
    const char* token;
    IBlockType type;
  };
  // For the O8 family the number after the first letter is the hit points. With a treasure suffix
  // that letter picks the group: G gives G1, S gives G2, and B or H gives G3. An unknown suffix is
  // ignored, so "O8.H2.X9" reads as "O8.H2". In "O11.2.H3" the first number is the variant and the
  // second the hit points.
  const Row rows[] = {
      {"O1", IBlockType::ChocolateJail},
      {"O2.1", IBlockType::Crunky_HP1},
      {"O2.3", IBlockType::Crunky_HP3},
      {"O3.1", IBlockType::CandyFactory_1},
      {"O3.6", IBlockType::CandyFactory_6},
      {"O4", IBlockType::Crow},
      {"O5", IBlockType::RescueFriend},
      {"O6", IBlockType::PastryBag},
      {"O6.2.3", IBlockType::PastryBag},
      {"O7", IBlockType::MagicalCrow},
      {"O8.H2", IBlockType::Digging_HP2},
      {"O8.H1.C1", IBlockType::Digging_HP1_Collect},
      {"O8.H3.B1", IBlockType::Digging_HP3_Bomb1},
      {"O8.H2.B2", IBlockType::Digging_HP2_Bomb2},
      {"O8.H1.B3", IBlockType::Digging_HP1_Bomb3},
      {"O8.G2.T1", IBlockType::Digging_HP2_Treasure_G1},
      {"O8.S1.T1", IBlockType::Digging_HP1_Treasure_G2},
      {"O8.B3.T1", IBlockType::Digging_HP3_Treasure_G3},
      {"O8.H2.T1", IBlockType::Digging_HP2_Treasure_G3},
      {"O8.H2.X9", IBlockType::Digging_HP2},
      {"O9", IBlockType::GreenSlime},
      {"O10", IBlockType::MilkCarton},
      {"O11.1.H1", IBlockType::SpriteDrink_1_HP1},
      {"O11.2.H3", IBlockType::SpriteDrink_2_HP3},
      {"O11.6.H3", IBlockType::SpriteDrink_6_HP3},
      {"O12", IBlockType::Pocket},
      {"O13.0", IBlockType::NumberChocolate},
      {"O13.4", IBlockType::NumberChocolate_4},
      {"O13.6", IBlockType::NumberChocolate_6},
  };
  for (const Row& r : rows) {
    // Starts false so that the check below passes only if the call itself set it.
    bool known = false;
    EXPECT_EQ(GetBlockTypeFromString(r.token, &known), r.type) << r.token;
    EXPECT_TRUE(known) << r.token;
  }
}

TEST(BlockTokens, NumbersOutsideTheirRangeNameNoBlock) {
  // Taken literally the arithmetic would reach neighbouring types (O2.4 -> Mouse, O3.0 ->
  // FruitsBox, O13.7 -> past the last type).
  for (const char* token :
       {"O2",       "O2.0",     "O2.4",  "O3", "O3.0",  "O3.7",  "O13",  "O13.7", "O13.-1", "O11.0.H1",
        "O11.7.H1", "O11.2.H4", "O11.2", "O8", "O8.H0", "O8.H4", "O8.X", "O14",   "X1",     ""}) {
    // Starts true here, the reverse of the test above, so a call that leaves the flag alone fails.
    // The flag is what tells an unknown token from a real None.
    bool known = true;
    EXPECT_EQ(GetBlockTypeFromString(token, &known), IBlockType::None) << token;
    EXPECT_FALSE(known) << token;
  }
}

// The loop covers every type value below kBlockTypeCount. A new type that gets neither a token nor
// an entry in noToken fails, because its empty token reads back as None.
TEST(BlockTokens, EveryTokenReadsBackAsItsBlockAndTheRestHaveNone) {
  // Types that a cell of the board text can't name. Their token must be empty, and giving one of
  // them a token means taking it off this list.
  const IBlockType noToken[] = {
      IBlockType::None,         IBlockType::FruitsBox, IBlockType::Mouse,        IBlockType::MouseBlockEnd,
      IBlockType::Weed,         IBlockType::Ribbon,    IBlockType::DiggingBlock, IBlockType::GreenSlimeChild,
      IBlockType::DiggingBlank, IBlockType::Yarn};
  for (int v = 0; v < kBlockTypeCount; ++v) {
    auto t = static_cast<IBlockType>(v);
    std::string token = GetBlockJsonFormat(t);
    bool expectNone = std::find(std::begin(noToken), std::end(noToken), t) != std::end(noToken);
    if (expectNone) {
      EXPECT_EQ(token, "") << v;
    } else {
      // Write and read must be exact opposites here, so two types can't share one token: the
      // second would read back as the first.
      EXPECT_EQ(GetBlockTypeFromString(token), t) << v << " " << token;
    }
  }
}

TEST(CollectTokens, Table) {
  using C = CollectBlockType;
  struct Row {
    const char* token;
    C type;
  };
  // Goal tokens are a table apart from the piece and block tokens. "N0B" is no piece but is the
  // goal of making a bomb, and "O2", no block by itself, collects Crunky of any strength. The
  // numbers are still checked: "O2.3" and "B2" count, while "O2.4" and "B3" give Null.
  const Row rows[] = {
      {"N1", C::NormalRed},
      {"N6", C::NormalPurple},
      {"RB", C::RescueGingerMan},
      {"N0D", C::BringDown},
      {"B", C::RockCandy},
      {"B2", C::RockCandy},
      {"O4", C::Crow},
      {"O5", C::RescueFriend},
      {"O2", C::Crunky},
      {"O2.3", C::Crunky},
      {"O1", C::ChocolateJail},
      {"J", C::Jelly},
      {"N0R", C::Chameleon},
      {"O6", C::PastryBag},
      {"O7", C::MagicalCrow},
      {"N0B", C::MakeSimpleBomb},
      {"N0H", C::MakeHBomb},
      {"N0V", C::MakeVBomb},
      {"N0L", C::MakeCandyChip},
      {"N0W", C::MakeRainbowChip},
      {"O8", C::DiggingCandy},
      {"O8.1", C::DiggingTreasure_G1},
      {"O8.3", C::DiggingTreasure_G3},
      {"N0O", C::OreoCracker},
      {"O11", C::CarbonatedDrink},
      {"O11.6", C::CarbonatedDrink},
      {"N0P", C::PocketCandy},
      {"O13", C::NumberChocolate},
      {"O13.0", C::NumberChocolate},
      {"O13.6", C::NumberChocolate},
      {"N7", C::Null},
      {"B3", C::Null},
      {"O2.4", C::Null},
      {"", C::Null},
  };
  for (const Row& r : rows) EXPECT_EQ(GetCollectBlockTypeFromString(r.token), r.type) << r.token;
}

// The table has 27 entries: four groups of six colours in the order plain, H, V, B, then N0W, N0L
// and N0R. A coloured entry is found at group * 6 + colour - 1, so "N3H" is 6 + 2 = 8. Weights are
// stored by this index, so a new order would hand them to other pieces.
TEST(SpecialDropNames, IndexOfEachGroup) {
  EXPECT_EQ(GetGeneratorSpecialBlockIndex("N1"), 0);
  EXPECT_EQ(GetGeneratorSpecialBlockIndex("N6"), 5);
  EXPECT_EQ(GetGeneratorSpecialBlockIndex("N1H"), 6);
  EXPECT_EQ(GetGeneratorSpecialBlockIndex("N6H"), 11);
  EXPECT_EQ(GetGeneratorSpecialBlockIndex("N1V"), 12);
  EXPECT_EQ(GetGeneratorSpecialBlockIndex("N6B"), 23);
  EXPECT_EQ(GetGeneratorSpecialBlockIndex("N0W"), 24);
  EXPECT_EQ(GetGeneratorSpecialBlockIndex("N0L"), 25);
  EXPECT_EQ(GetGeneratorSpecialBlockIndex("N0R"), 26);
  // "N0D" and "N1C" are valid piece tokens, yet have no entry in this table.
  for (const char* other : {"N7", "N0D", "N1C", "0", ""}) EXPECT_EQ(GetGeneratorSpecialBlockIndex(other), -1) << other;
}

TEST(PowerupKinds, SpecialPieceToKindAndBack) {
  struct Row {
    Powerup p;
    ChipType c;
  };
  // Several kinds have no piece type and give None, including the raw number 40 in the last row.
  const Row rows[] = {
      {Powerup::None, ChipType::SimpleChip},
      {Powerup::SimpleBomb, ChipType::SimpleBomb},
      {Powerup::CrossBomb, ChipType::None},
      {Powerup::RainbowBomb, ChipType::RainbowBomb},
      {Powerup::ColorHBomb, ChipType::HBomb},
      {Powerup::ColorVBomb, ChipType::VBomb},
      {Powerup::ColorDiagonalRBomb, ChipType::None},
      {Powerup::ColorRandomLineBomb, ChipType::None},
      {Powerup::Plus5Move, ChipType::None},
      {Powerup::Chip2x2, ChipType::Chip2x2},
      {Powerup::BringDownObject, ChipType::BringDown},
      {Powerup::Chameleon, ChipType::ChamelonChip},
      {Powerup::OreoCracker, ChipType::OreoCracker},
      {static_cast<Powerup>(40), ChipType::None},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GetChipTypeFromPower(r.p), r.c) << static_cast<int>(r.p);
    // Only rows with a type of their own can be turned back. None stands for several kinds, so it
    // has no single answer, and SimpleChip is checked after the loop.
    if (r.c != ChipType::None && r.c != ChipType::SimpleChip) { EXPECT_EQ(ChipTypeToPowerup(r.c), r.p); }
  }
  EXPECT_EQ(ChipTypeToPowerup(ChipType::SimpleChip), Powerup::None);
  EXPECT_EQ(ChipTypeToPowerup(ChipType::Empty), Powerup::None);
}

}  // namespace
