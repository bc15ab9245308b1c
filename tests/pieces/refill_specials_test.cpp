// Generators that drop special pieces from their fixed and weighted lists, with the real
// specials registered: each piece must come out as the kind its list names, not as a plain
// piece of its colour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pieces/simple_chip.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardRows;
using oaktest::LevelText;

// What a cell ends up holding.
struct Piece {
  ChipType type;
  int colour;  // -1: any (a rainbow bomb has none)
  bool chameleon = false;
  bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& p, std::ostream* os) {
  *os << "type " << static_cast<int>(p.type) << " colour " << p.colour << (p.chameleon ? " chameleon" : "");
}

class RefillSpecials : public oaktest::PiecesTest {
 protected:
  // A column of nine empty cells under its generator; random pieces can only be green.
  void BuildColumn(const std::string& drop, const char* generator) {
    std::vector<std::string> rows{generator};
    for (int i = 0; i < 8; ++i) rows.push_back("E");
    LevelText lt{BoardRows(rows)};
    lt.drop = drop;
    lt.dropBlockProb = "0,0,0,100,0,0";
    Build(lt);
    ASSERT_TRUE(Settle(15)) << Picture();
  }
  Piece At(int y) const {
    Chip* c = ChipAt(0, y);
    if (!c) return {ChipType::None, -1};
    auto* simple = dynamic_cast<SimpleChip*>(c);
    const bool chameleon = simple && simple->subType == SimpleChipSubType::Chameleon;
    return {c->chipType, c->chipType == ChipType::RainbowBomb ? -1 : c->id, chameleon};
  }
};

TEST_F(RefillSpecials, AFixedListMakesEachNamedSpecialIncludingTheChameleon) {
  BuildColumn("08=N3H:N2V:N1B:N4C:N0W:N0R:N5", "E:G");
  const Piece want[9] = {
      {ChipType::HBomb, 2},      {ChipType::VBomb, 1},        {ChipType::SimpleBomb, 0},
      {ChipType::Chip2x2, 3},    {ChipType::RainbowBomb, -1}, {ChipType::SimpleChip, 3, true},
      {ChipType::SimpleChip, 4}, {ChipType::SimpleChip, 3},   {ChipType::SimpleChip, 3},
  };
  // The first piece made lands lowest; the chameleon of colour 0 takes a random colour (green).
  for (int y = 0; y < 9; ++y) EXPECT_EQ(At(y), want[y]) << "row " << y << "\n" << Picture();
}

TEST_F(RefillSpecials, AWeightedListMakesItsSpecialsButAChameleonEntryDropsAPlainPiece) {
  struct Case {
    const char* drop;
    Piece want;
  };
  const Case cases[] = {
      {"GS|08=N3H-10", {ChipType::HBomb, 2}},      {"GS|08=N5V-4", {ChipType::VBomb, 4}},
      {"GS|08=N2B-1", {ChipType::SimpleBomb, 1}},  {"GS|08=N0W-7", {ChipType::RainbowBomb, -1}},
      {"GS|08=N0R-10", {ChipType::SimpleChip, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    BuildColumn(c.drop, "E:GS");
    for (int y = 0; y < 9; ++y) EXPECT_EQ(At(y), c.want) << "row " << y;
    bm->RemoveBoard();
    RunFrames(1);
  }
}

}  // namespace
