// Small board texts read into the model, and the texts the writers make.
#include <gtest/gtest.h>

#include "data/map_data.h"
#include "tests/data/level_test_util.h"

namespace {
using namespace oak;
using oaktest::BoardText;
using oaktest::LogCapture;
using oaktest::ReadBoard;

// Reads short cell texts into a MapBoardData and checks the fields they set, then goes the other
// way and checks the text written from a board. Most read tests pass one cell's text through Cell,
// which places it on a full board text, and then look at the arrays at that x, y. Sections outside
// the cells, such as road, moving and drop, are given to their reader or put in a
// PacketGameMapData. The fixture's log capture lets a test assert that reading raised no warning;
// the write tests need no fixture.
class BoardTextRead : public ::testing::Test {
 protected:
  LogCapture log;
  MapBoardData Cell(const std::string& text, int x = 4, int y = 4) { return ReadBoard(BoardText({{{x, y}, text}})); }
};

TEST_F(BoardTextRead, BasePieces) {
  struct Row {
    const char* text;
    int chip;
    Powerup p;
  };
  // The number after N is the chip and a trailing letter picks the powerup, so N3B gives chip 3
  // with SimpleBomb. N-1 and R both store 0, while E stores -1, and N10 proves that two digits are
  // read as one number.
  const Row rows[] = {
      {"N3B", 3, Powerup::SimpleBomb}, {"N0D", 0, Powerup::BringDownObject},
      {"N-1", 0, Powerup::None},       {"R", 0, Powerup::None},
      {"E", -1, Powerup::None},        {"N6", 6, Powerup::None},
      {"N2H", 2, Powerup::ColorHBomb}, {"N4V", 4, Powerup::ColorVBomb},
      {"N5C", 5, Powerup::Chip2x2},    {"N0W", 0, Powerup::RainbowBomb},
      {"N0R", 0, Powerup::Chameleon},  {"N0O", 0, Powerup::OreoCracker},
      {"N9", 9, Powerup::None},        {"N10", 10, Powerup::None},
  };
  for (const Row& r : rows) {
    MapBoardData b = Cell(r.text);
    // This holds for the E row too: a cell without a piece still has its slot, unlike a cell whose
    // text is 0.
    EXPECT_TRUE(b.slots[4][4]) << r.text;
    EXPECT_EQ(b.chips[4][4], r.chip) << r.text;
    EXPECT_EQ(b.powerUps[4][4], static_cast<int>(r.p)) << r.text;
  }
}

TEST_F(BoardTextRead, MissingCellIgnoresTheRestOfItsText) {
  // J and WH would set the jelly tile and the wall on an existing cell, so both must stay false
  // once the leading 0 has removed the slot.
  MapBoardData b = Cell("0:J:WH");
  EXPECT_FALSE(b.slots[4][4]);
  EXPECT_FALSE(b.jellyTile[4][4]);
  EXPECT_FALSE(b.wallsH[4][4]);
}

TEST_F(BoardTextRead, BlockBases) {
  // After a number chocolate the part behind the colon is its place in the order, not a tile: 13.4
  // selects NumberChocolate_4 and 2 goes to inOrder.
  MapBoardData b = Cell("O13.4:2");
  EXPECT_EQ(b.blocks[4][4], IBlockType::NumberChocolate_4);
  EXPECT_EQ(b.inOrder[4][4], 2);
  EXPECT_EQ(Cell("O2.3").blocks[4][4], IBlockType::Crunky_HP3);
  // The 2 of G2 ends up in HP2 and the 1 of T1 in Treasure_G1, so the G in the text is not the G
  // in the enumerator's name.
  EXPECT_EQ(Cell("O8.G2.T1").blocks[4][4], IBlockType::Digging_HP2_Treasure_G1);
  EXPECT_EQ(Cell("O11.2.H3").blocks[4][4], IBlockType::SpriteDrink_2_HP3);
  // A chip-holding block comes as a later part and keeps the piece.
  MapBoardData jail = Cell("N2:O1");
  EXPECT_EQ(jail.blocks[4][4], IBlockType::ChocolateJail);
  EXPECT_EQ(jail.chips[4][4], 2);
  // The pastry bag's parameters, 1 where unreadable.
  MapBoardData bag = Cell("O6:O6.x.4");
  EXPECT_EQ(bag.blocks[4][4], IBlockType::PastryBag);
  EXPECT_EQ(bag.param1[4][4], 1);
  // The unreadable x neither shifts nor stops the parameter after it.
  EXPECT_EQ(bag.param2[4][4], 4);
  // Falling back to 1 is silent, so even the x above must leave the warning list empty.
  EXPECT_TRUE(log.Messages(engine::LogType::Warning).empty());
}

TEST_F(BoardTextRead, DropDirections) {
  // The first D opens the part, the second is the direction and L is the lock. In DLL below, the
  // first L is therefore the direction and the second the lock.
  MapBoardData down = Cell("R:DDL");
  EXPECT_EQ(down.dropDirection[4][4], DropDirection::Down);
  EXPECT_TRUE(down.dropLock[4][4]);
  MapBoardData right = Cell("R:DR");
  EXPECT_EQ(right.dropDirection[4][4], DropDirection::Right);
  EXPECT_FALSE(right.dropLock[4][4]);
  EXPECT_EQ(Cell("R:DLL").dropDirection[4][4], DropDirection::Left);
  EXPECT_TRUE(Cell("R:DLL").dropLock[4][4]);
  EXPECT_EQ(Cell("R:DU").dropDirection[4][4], DropDirection::Up);
}

TEST_F(BoardTextRead, RescueFriends) {
  EXPECT_EQ(Cell("R:RB24", 0, 8).rescueGinerManSize[0][8], RescueGingerManSize::Size2x4);
  // Two digits are not enough: the pair must name a known size, so 33 and 20 both give Null.
  EXPECT_EQ(Cell("R:RB33", 0, 8).rescueGinerManSize[0][8], RescueGingerManSize::Null);
  EXPECT_EQ(Cell("R:RB20", 0, 8).rescueGinerManSize[0][8], RescueGingerManSize::Null);
  EXPECT_EQ(Cell("R:RB84", 0, 8).rescueGinerManSize[0][8], RescueGingerManSize::Size8x4);
}

TEST_F(BoardTextRead, RailsAndSafeMarks) {
  MapBoardData plain = Cell("R:RAIL34");
  EXPECT_TRUE(plain.rail[4][4]);
  // RAIL34 names the next cell, x 3 and y 4, which is the left neighbour of the cell that carries
  // the text.
  EXPECT_EQ(*plain.dicRailNextPosition.get({4, 4}), BoardPosition(3, 4));
  EXPECT_EQ(plain.railImage[4][4], 0);
  // Two more digits after the position select the image, so 3402 is position (3, 4) with image 2;
  // without them the image is 0.
  EXPECT_EQ(Cell("R:RAIL3402").railImage[4][4], 2);
  MapBoardData safe = Cell("R:SAFE");
  EXPECT_TRUE(safe.safeObsSlot[4][4]);
  EXPECT_FALSE(safe.rail[4][4]);
}

TEST_F(BoardTextRead, TilesAndLines) {
  MapBoardData b = Cell("N1:G:DL:J");
  EXPECT_EQ(b.chips[4][4], 1);
  EXPECT_TRUE(b.dicGeneratorDropBlock.contains({4, 4}));
  EXPECT_EQ(b.dropDirection[4][4], DropDirection::Left);
  EXPECT_TRUE(b.jellyTile[4][4]);

  // Several parts share their first letters, such as B2 with BDS, or RBN with the RB of rescue
  // friends, so the reader must tell them apart. A number after a dot fills a second array:
  // RBN07.2 sets ribbon 7 and knot 2, and YARN.1 sets clothButton 1.
  MapBoardData c = Cell("R:GS:B2:MK:TN3:RBN07.2:YARN.1:WH:WV");
  EXPECT_TRUE(c.dicGeneratorSpecialDropBlock.contains({4, 4}));
  EXPECT_EQ(c.rockCandyTile[4][4], 2);
  EXPECT_TRUE(c.milkTile[4][4]);
  EXPECT_EQ(c.tunnel[4][4], 3);
  EXPECT_EQ(c.ribbon[4][4], 7);
  EXPECT_EQ(c.knot[4][4], 2);
  EXPECT_TRUE(c.yarn[4][4]);
  EXPECT_EQ(c.clothButton[4][4], 1);
  EXPECT_TRUE(c.wallsH[4][4]);
  EXPECT_TRUE(c.wallsV[4][4]);
  // B2 is stored as 2, but 3 is not accepted and leaves the cell without rock candy.
  EXPECT_EQ(Cell("R:B3").rockCandyTile[4][4], 0);

  MapBoardData d = Cell("R:BDS:BDE");
  EXPECT_TRUE(d.bringDownGenerator[4][4]);
  EXPECT_TRUE(d.bringDownGoal[4][4]);
}

TEST_F(BoardTextRead, CellsAreLaidOutRowByRowFromTheBottom) {
  // Cell i is (i mod 9, i / 9).
  MapBoardData b = ReadBoard(BoardText({{{8, 0}, "E"}, {{0, 1}, "N2"}, {{3, 7}, "0"}}));
  // These cells have indices 8, 9 and 66. With the axes swapped, N2 would land at (1, 0) instead
  // of (0, 1).
  EXPECT_EQ(b.chips[8][0], -1);
  EXPECT_EQ(b.chips[0][1], 2);
  EXPECT_FALSE(b.slots[3][7]);
  int slots = 0;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) slots += b.slots[x][y];
  // Of 81 cells just the one with text 0 loses its slot; the E cell still counts.
  EXPECT_EQ(slots, 80);
}

TEST_F(BoardTextRead, Road) {
  MapBoardData none;
  // A coordinate may take two characters, so -1-1 has to split into -1 and -1, where 23 splits
  // into 2 and 3.
  none.ReadRoad("-1-1:-1-1");
  EXPECT_EQ(none.gateEnterX, -1);
  EXPECT_EQ(none.gateExitY, -1);
  MapBoardData gates;
  gates.ReadRoad("23:67");
  EXPECT_EQ(gates.gateEnterX, 2);
  EXPECT_EQ(gates.gateEnterY, 3);
  EXPECT_EQ(gates.gateExitX, 6);
  EXPECT_EQ(gates.gateExitY, 7);
  EXPECT_TRUE(log.Messages(engine::LogType::Warning).empty());
}

TEST_F(BoardTextRead, DropSequencesAndSpecialTables) {
  // Drop entries are separated by | and keyed by x then y, so 05 belongs to the generator at (0,
  // 5). The one at (2, 5) has no entry.
  MapBoardData b = ReadBoard(BoardText({{{0, 5}, "R:G"}, {{1, 5}, "R:GS"}, {{2, 5}, "R:G"}}),
                             "05=N1:0:0:0:0:0:0,GS|15=N1H-10:N0W-5");
  const auto& fixed = b.dicGeneratorDropBlock.get({0, 5})->dropBlocks;
  EXPECT_EQ(fixed[0], MapDataDropBlock(ChipType::SimpleChip, 1));
  EXPECT_TRUE(fixed[1].IsRandom());
  const auto& special = b.dicGeneratorSpecialDropBlock.get({1, 5})->dropBlocks;
  // Special drops go to fixed positions, not to their order in the text: N1H lands at index 6 and
  // N0W at 24. The number after the dash is the last value of the entry.
  EXPECT_EQ(special[6], MapDataDropProbBlock(ChipType::HBomb, 1, 10));
  EXPECT_EQ(special[24], MapDataDropProbBlock(ChipType::RainbowBomb, 0, 5));
  EXPECT_TRUE(b.dicGeneratorDropBlock.get({2, 5})->IsAllRandomValue());
  // The all-random generator at (2, 5) writes no entry.
  EXPECT_EQ(b.GetDropJsonFormat(), "05=N1:0:0:0:0:0:0,GS|15=N1H-10:N0W-5");
}

TEST_F(BoardTextRead, SectionsWeightsAndTutorial) {
  PacketGameMapData p;
  p.moving = "2523:32,0808:11";
  p.rotation = "44:3C,44:2R";
  p.drop_block_prob = "10,20,30,0,0,5";
  p.map_param = "Tutorial:1,2,3,4";
  MapBoardData b(p);
  ASSERT_EQ(b.listMovingSlot.size(), 2u);
  // 2523:32 reads as (2, 5), then (2, 3), then the values 3 and 2.
  EXPECT_EQ(b.listMovingSlot[0], MapDataMovingSlot(2, 5, 2, 3, 3, 2));
  ASSERT_EQ(b.listRotationSlot.size(), 2u);
  // The letter sets one of two flags: C gives false and true, R gives true and false. Both entries
  // may name the same cell.
  EXPECT_EQ(b.listRotationSlot[0], MapDataRotationSlot(false, 4, 4, 3, true));
  EXPECT_EQ(b.listRotationSlot[1], MapDataRotationSlot(true, 4, 4, 2, false));
  EXPECT_EQ(b.dropBlockProb, (std::array<int, 6>{10, 20, 30, 0, 0, 5}));
  EXPECT_EQ(b.tutorial1X, 1);
  EXPECT_EQ(b.tutorial2Y, 4);
  // Writing the board back must give the very strings it was read from, which also covers the
  // second moving entry that is not compared above.
  EXPECT_EQ(b.GetMovingJsonFormat(), p.moving);
  EXPECT_EQ(b.GetRotaitonJsonFormat(), p.rotation);
  EXPECT_EQ(b.GetMapParamJsonFormat(), p.map_param);
}

TEST_F(BoardTextRead, AbsentFieldsLeaveTheDefaultBoard) {
  PacketGameMapData p;
  // The word NULL and an empty string both count as absent, so neither may reach a parser as data.
  p.board_data = "NULL";
  p.road = "";
  p.drop_block_prob = "NULL";
  EXPECT_TRUE(MapBoardData(p) == MapBoardData());
}

TEST(BoardTextWrite, DefaultBoard) {
  MapBoardData b;
  // Building the packet from a board runs the writers, so the fields below are their output for an
  // untouched board.
  PacketGameMapData p(4, 1, GoalTarget::Score, b);
  EXPECT_EQ(p.drop_block_prob, "25,25,25,25,0,0");
  EXPECT_EQ(p.road, "-1-1:-1-1");
  EXPECT_EQ(p.map_param, "");
  EXPECT_EQ(p.board_data, BoardText({}));
  EXPECT_EQ(p.drop, "");
  EXPECT_EQ(p.moving, "");
  EXPECT_EQ(p.rotation, "");
}

TEST(BoardTextWrite, CellPartsInTheirOrder) {
  MapBoardData b;
  b.SetChip(1, 1, ChipType::SimpleBomb, 3);
  // A jail keeps its piece, so the text starts with N3B and the block follows as O1, after the
  // generator and the direction.
  b.SetBlock(1, 1, IBlockType::ChocolateJail);
  b.AddGeneratorDropList({1, 1});
  b.dropDirection[1][1] = DropDirection::Up;
  b.dropLock[1][1] = true;
  b.SetRescueBear(1, 1, 1, 2);
  b.SetRockCandy(1, 1, 1);
  b.jellyTile[1][1] = true;
  b.milkTile[1][1] = true;
  b.bringDownGoal[1][1] = true;
  b.SetRailNextPosition(1, 1, 2, 1);
  // Image 5 is padded to two digits and follows the next position (2, 1), giving RAIL2105.
  b.railImage[1][1] = 5;
  b.tunnel[1][1] = 2;
  b.ribbon[1][1] = 3;
  b.yarn[1][1] = true;
  b.wallsH[1][1] = true;
  b.wallsV[1][1] = true;
  EXPECT_EQ(b.GetSlotInfoJsonFormat(1, 1, GoalTarget::BringDown),
            "N3B:G:DUL:O1:RB12:B1:J:MK:BDE:RAIL2105:TN2:RBN03:YARN:WH:WV");
  // This block takes the place of the piece as the first part of the text, with its order number
  // after the colon.
  b.SetBlock(2, 2, IBlockType::NumberChocolate_2);
  b.inOrder[2][2] = 3;
  EXPECT_EQ(b.GetSlotInfoJsonFormat(2, 2, GoalTarget::Score), "O13.2:3");
  // Setting the lock alone is enough to write a direction part: the default direction is spelled
  // out as D, followed by L.
  b.dropLock[3][3] = true;
  EXPECT_EQ(b.GetSlotInfoJsonFormat(3, 3, GoalTarget::Score), "R:DDL");
}

}  // namespace
