// Level text that breaks the grammar: every position and count is checked before it is used,
// bad input is logged and skipped, and nothing is read or written outside the grids.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>

#include "data/level_file.h"
#include "data/map_data.h"
#include "tests/data/level_test_util.h"

namespace {
using namespace oak;
using oaktest::BoardText;
using oaktest::LogCapture;
using oaktest::ReadBoard;

// Feeds malformed level text, records and JSON to the readers and editor calls, and checks both
// halves of the outcome: the value left behind and the warning logged. Most tests start from a
// fresh board or map, either through BoardText and ReadBoard or by calling one Read method
// directly. The log gathers a test's warnings, so loops that check them per row clear it first, or
// an earlier row's warning would pass for a later one's. TearDown empties MapData's static caches,
// which would otherwise carry levels from one test into the next.
class BadLevelInput : public ::testing::Test {
 protected:
  LogCapture log;
  void TearDown() override { MapData::ClearCaches(); }
};

TEST_F(BadLevelInput, MoreThan81CellsReadOnlyTheBoard) {
  std::string text = BoardText({{{8, 8}, "E"}});
  // 81 cells plus 19 make the 100 of the warning. Each extra cell has a rail, so reading even one
  // of them would show in dicRailNextPosition, while the "E" at (8, 8) proves that the last real
  // cell is still read.
  for (int i = 0; i < 19; ++i) text += ",N1:RAIL88:O1";
  MapBoardData b = ReadBoard(text);
  EXPECT_EQ(b.chips[8][8], -1);
  EXPECT_TRUE(b.dicRailNextPosition.empty());
  EXPECT_TRUE(log.HasWarning("100 cells"));
}

TEST_F(BadLevelInput, CellPartsWithPositionsOffTheBoard) {
  struct Row {
    const char* cell;
    const char* why;
  };
  // (x, y) = (4, 4) for every cell; none may set a rail, a rescue area or anything else.
  const Row rows[] = {
      {"R:RAIL", "rail without its cell"},     {"R:RAIL9", "rail with one digit"},
      {"R:RAIL94", "rail to column 9"},        {"R:RAILx4", "rail to a letter"},
      {"R:RB84", "rescue area past the edge"}, {"R:RB1x", "rescue height not a digit"},
      {"R:D", "drop direction without side"},  {"R:DX", "unknown drop direction"},
  };
  for (const Row& r : rows) {
    log.Clear();
    MapBoardData b = ReadBoard(BoardText({{{4, 4}, r.cell}}));
    // Every field is checked for every row, so a bad part that spills into another field is caught
    // too.
    EXPECT_TRUE(b.dicRailNextPosition.empty()) << r.why;
    EXPECT_FALSE(b.rail[4][4]) << r.why;
    EXPECT_EQ(b.rescueGinerManSize[4][4], RescueGingerManSize::Null) << r.why;
    EXPECT_EQ(b.dropDirection[4][4], DropDirection::Down) << r.why;
    EXPECT_FALSE(log.Messages(engine::LogType::Warning).empty()) << r.why;
  }
}

TEST_F(BadLevelInput, PieceColoursOutsideTheLevelValuesGiveARandomPiece) {
  // The last one does not fit in an int, so the number has to be refused, not wrapped into some
  // valid colour.
  for (const char* cell : {"N7", "N8", "N11", "N", "Nx", "N-1B", "N99999999999"}) {
    log.Clear();
    MapBoardData b = ReadBoard(BoardText({{{0, 0}, cell}}));
    // 0 is the random piece. The cell loses only its colour: the slot stays open.
    EXPECT_EQ(b.chips[0][0], 0) << cell;
    EXPECT_TRUE(b.slots[0][0]) << cell;
    EXPECT_FALSE(log.Messages(engine::LogType::Warning).empty()) << cell;
  }
}

TEST_F(BadLevelInput, RoadGates) {
  struct Row {
    const char* road;
    int ex, ey, xx, xy;
  };
  // -1 means no gate. The two gates are read apart, so "3:45" loses its entrance and keeps the
  // exit at (4, 5), but a third part, as in "23:67:11", voids the whole text.
  const Row rows[] = {
      {"95:45", -1, -1, 4, 5}, {"3:45", -1, -1, 4, 5},       {"2", -1, -1, -1, -1},
      {"a3:45", -1, -1, 4, 5}, {"23:67:11", -1, -1, -1, -1}, {":", -1, -1, -1, -1},
  };
  for (const Row& r : rows) {
    log.Clear();
    MapBoardData b;
    b.ReadRoad(r.road);
    EXPECT_EQ(b.gateEnterX, r.ex) << r.road;
    EXPECT_EQ(b.gateEnterY, r.ey) << r.road;
    EXPECT_EQ(b.gateExitX, r.xx) << r.road;
    EXPECT_EQ(b.gateExitY, r.xy) << r.road;
    EXPECT_FALSE(log.Messages(engine::LogType::Warning).empty()) << r.road;
  }
}

TEST_F(BadLevelInput, SectionsOffTheBoardAreDropped) {
  // A target left of column 0 was written "-1" and read back as column 0 of another row.
  for (const char* moving : {"9999:99", "15-15:32", "0000:99", "1234:5", "12:34", "8878:22"}) {
    // The digits are start x, start y, target x, target y, then width and height. In "8878:22" two
    // columns from column 8 would reach column 9; "1234:5" has no height.
    MapBoardData b;
    b.ReadMoving(moving);
    EXPECT_TRUE(b.listMovingSlot.empty()) << moving;
  }
  for (const char* rotation : {"88:3C", "00:2C", "44:", "4:3C", "44:0C", "x4:3C"}) {
    // The digits before the colon are the centre, the one after it the size. Size 3 around column
    // 8 reaches column 9. "x4:3C" reads as column 0, where size 3 reaches column -1, so it goes
    // too.
    MapBoardData b;
    b.ReadRotation(rotation);
    EXPECT_TRUE(b.listRotationSlot.empty()) << rotation;
  }
  MapBoardData b;
  // The editor calls keep the same rule as the reader: two to the left of column 1 is column -1.
  b.AddMovingSlot(1, 5, MovingDirection::Left, 2, 2, 2);
  b.AddMovingSlot(7, 5, MovingDirection::Right, 2, 1, 1);
  b.AddRotationSlot(false, 8, 4, 3, true);
  EXPECT_TRUE(b.listMovingSlot.empty());
  EXPECT_TRUE(b.listRotationSlot.empty());
  EXPECT_TRUE(log.HasWarning("leaves the board"));
}

TEST_F(BadLevelInput, DropEntries) {
  std::string cells = BoardText({{{1, 5}, "R:G"}, {{2, 5}, "R:GS"}});
  // Commas part the entries. "15=" fills the fixed list at (1, 5) and "GS|25=" the weighted one at
  // (2, 5). Cells 35 and 45 have no generator, and 99, 9 and 15x are no cells of the board.
  MapBoardData b = ReadBoard(cells,
                             "99=N1:N2,GS|9,15=N1:N2:N3:N4:N5:N6:N1B:N2B:N3B,GS|25=X1-5:N1H:N2-3:N3--4:N0L-2,"
                             "35=N1,15x,GS|45=N1-1");
  const auto& fixed = b.dicGeneratorDropBlock.get({1, 5})->dropBlocks;
  EXPECT_EQ(fixed[6], MapDataDropBlock(ChipType::SimpleBomb, 1));  // the eighth and ninth are dropped
  const auto& special = b.dicGeneratorSpecialDropBlock.get({2, 5})->dropBlocks;
  // Only N2-3 and N0L-2 carry a usable weight: X1 is no piece, N1H has no weight and N3--4 a
  // negative one. The place in this list goes by piece, not by the order written, so N2 is at 1
  // and N0L at 25.
  int weighted = 0;
  for (const auto& e : special) weighted += e.prob > 0;
  EXPECT_EQ(weighted, 2);
  EXPECT_EQ(special[1].prob, 3);
  EXPECT_EQ(special[25].prob, 2);
  EXPECT_TRUE(log.HasWarning("more than seven"));
  EXPECT_TRUE(log.HasWarning("\"X1-5\""));
  EXPECT_TRUE(log.HasWarning("names no cell"));
  EXPECT_TRUE(log.HasWarning("no generator"));

  log.Clear();
  MapBoardData c = ReadBoard(cells, "15=N7:N0B:Q:0:E");
  const auto& d = c.dicGeneratorDropBlock.get({1, 5})->dropBlocks;
  // Unknown pieces stay random instead of becoming a kind that is written back as "0".
  EXPECT_TRUE(d[0].IsRandom());
  EXPECT_TRUE(d[1].IsRandom());
  EXPECT_TRUE(d[2].IsRandom());
  // The unreadable pieces still take up their places, so "E", written fifth, stays at index 4.
  EXPECT_EQ(d[4], MapDataDropBlock(ChipType::Empty, 0));
  EXPECT_TRUE(log.HasWarning("names no piece"));
}

TEST_F(BadLevelInput, TutorialCellsMustBeOnTheBoard) {
  for (const char* param :
       {"Tutorial:1,2,3,99", "Tutorial:1,2,3", "Tutorial:1,2,3,4,5", "Tutorial", "Tutorial:a,b,c,d"}) {
    MapBoardData b;
    b.ReadMapParam(param);
    // Four numbers make two cells, and they are taken together or not at all: in "1,2,3,99" the
    // first cell is good and is still not set.
    EXPECT_EQ(b.tutorial1X, -1) << param;
    EXPECT_EQ(b.tutorial2Y, -1) << param;
  }
}

TEST_F(BadLevelInput, ColourWeightsBeyondSixAndHugeWeights) {
  MapBoardData b;
  b.ReadDropBlockProb("2000000000,1,0,0,0,0,7,7");
  EXPECT_EQ(b.dropBlockProb[1], 1);
  EXPECT_TRUE(log.HasWarning("more than six"));
  b.InitForGamePlay();
  // The weighted list is capped, so a hostile weight cannot make it gigabytes long.
  EXPECT_EQ(b.dropRandomChipColor.size(), static_cast<size_t>(MapBoardData::kMaxListWeight + 1));
}

TEST_F(BadLevelInput, CollectGoalsBeyondFour) {
  MapData m;
  m.ReadCollectData("N1:1,N2:2,N3:3,N4:4,N5:5,N6:6");
  EXPECT_EQ(m.collectBlocks[3], MapDataCollectBlock("N4", 4));
  EXPECT_TRUE(log.HasWarning("more than four"));
  MapData n;
  n.ReadCollectData("O1:12,bad,N2:x:3,N3:abc");
  // A bad goal leaves its own place empty and does not move the later ones up: N3 stays fourth.
  // Its unreadable count becomes 0.
  EXPECT_EQ(n.collectBlocks[0], MapDataCollectBlock("O1", 12));
  EXPECT_FALSE(n.collectBlocks[1].IsGoal());
  EXPECT_FALSE(n.collectBlocks[2].IsGoal());
  EXPECT_EQ(n.collectBlocks[3], MapDataCollectBlock("N3", 0));
}

TEST_F(BadLevelInput, LevelRecordValues) {
  PacketGameLevelData level;
  level.gid = 5;
  level.game_mode = 99;
  // The claimed count does not size anything: one board record gives one board.
  level.map_count = INT_MAX;
  level.map_mode = "Direction:7,ReducingMoveCount";
  PacketGameMapData board(5, 1, GoalTarget::Score, MapBoardData());
  board.board_data = BoardText({{{0, 0}, "E"}});
  MapData m = MapData::FromRecords(level, {board});
  EXPECT_EQ(m.target, GoalTarget::Score);
  EXPECT_EQ(m.SubMapCount(), 1);
  // Boards are numbered from 1 in the records and from 0 in the list.
  EXPECT_EQ(m.listBoardData[0].chips[0][0], -1);
  EXPECT_EQ(m.reducingMoveCount, 0);
  EXPECT_TRUE(log.HasWarning("game_mode 99"));
  EXPECT_TRUE(log.HasWarning("claims"));

  level.game_mode = static_cast<int>(GoalTarget::Digging);
  MapData dig = MapData::FromRecords(level, {board});
  EXPECT_EQ(dig.diggingScrollDirection, 7) << "the direction is kept as written";
  EXPECT_TRUE(log.HasWarning("digging direction"));
}

TEST_F(BadLevelInput, DiggingDirectionTakesAnyNumberAndAnUnreadableOneGivesZero) {
  struct Row {
    const char* mapMode;
    int direction;
    bool warned;
  };
  const Row rows[] = {
      {"Direction:3", 3, false}, {"Direction:7", 7, true}, {"Direction:-2", -2, true},
      {"Direction:x", 0, true},  {"Direction:", 0, true},  {"ReducingMoveCount:2,Direction:4", 4, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mapMode);
    log.Clear();
    MapData m;
    // ReadMapMode is called without a level record here, so the target has to be set by hand
    // first.
    m.target = GoalTarget::Digging;
    m.ReadMapMode(r.mapMode);
    EXPECT_EQ(m.diggingScrollDirection, r.direction);
    EXPECT_EQ(log.HasWarning("digging direction"), r.warned);
    // A number out of range is written back unchanged, so loading and saving keeps it;
    // "Direction:x" comes back as "Direction:0".
    EXPECT_NE(m.GetParamJsonFormat().find("Direction:" + std::to_string(r.direction)), std::string::npos)
        << "written back as read";
  }
}

TEST_F(BadLevelInput, SectionsWithAnUnreadableDigitReadItAsZeroAndStay) {
  struct Row {
    const char* moving;
    int sx, sy, tx, ty, w, h;
  };
  // "25x3:32" starts at (2, 5), and its target (x, 3) becomes (0, 3), 3 wide and 2 high. A
  // negative sx marks a row that must be refused.
  const Row moving[] = {
      {"25x3:32", 2, 5, 0, 3, 3, 2},
      {"x5?3:32", 0, 5, 0, 3, 3, 2},
      {"2523:3 ", -1, 0, 0, 0, 0, 0},  // height 0: no section on the board, still refused
  };
  for (const Row& r : moving) {
    SCOPED_TRACE(r.moving);
    log.Clear();
    MapBoardData b;
    b.ReadMoving(r.moving);
    EXPECT_TRUE(log.HasWarning(r.sx < 0 ? "not a section on the board" : "unreadable digit reads as 0"));
    if (r.sx < 0) {
      EXPECT_TRUE(b.listMovingSlot.empty());
      continue;
    }
    ASSERT_EQ(b.listMovingSlot.size(), 1u);
    const auto& m = b.listMovingSlot[0];
    EXPECT_EQ(std::vector<int>({m.startX, m.startY, m.targetX, m.targetY, m.width, m.height}),
              std::vector<int>({r.sx, r.sy, r.tx, r.ty, r.w, r.h}));
  }
  log.Clear();
  MapBoardData b;
  // Size 1 is what lets the first one stay: its centre falls to column 0, where anything reaching
  // further left would be off the board.
  b.ReadRotation("x4:1C,4?:1R,44:3C");
  ASSERT_EQ(b.listRotationSlot.size(), 3u);
  EXPECT_EQ(b.listRotationSlot[0].centerX, 0);
  EXPECT_EQ(b.listRotationSlot[0].centerY, 4);
  EXPECT_TRUE(b.listRotationSlot[0].isClockwork);
  EXPECT_EQ(b.listRotationSlot[1].centerY, 0);
  // The text written back holds the digits used, so "x4" turns into "04" and "4?" into "40".
  EXPECT_EQ(b.GetRotaitonJsonFormat(), "04:1C,40:1R,44:3C");
  EXPECT_EQ(log.Warnings("unreadable digit reads as 0"), 2);
}

TEST_F(BadLevelInput, GoalCountsAreCappedWhenRead) {
  MapData m;
  // The first two are the ends of int; the lowest has no positive counterpart, so taking its
  // absolute value first would overflow. 99999 passes without a warning and 100000 does not, which
  // pins the edge.
  m.ReadCollectData("N0D:2147483647,N1:-2147483648,N2:99999,N3:100000");
  EXPECT_EQ(m.collectBlocks[0].count, kMaxGoalCount);
  EXPECT_EQ(m.collectBlocks[1].count, -kMaxGoalCount);
  EXPECT_EQ(m.collectBlocks[2].count, 99'999);
  EXPECT_EQ(m.collectBlocks[3].count, kMaxGoalCount);
  EXPECT_EQ(log.Warnings("capped"), 3);
  // Sums of any two capped counts stay far inside int.
  static_assert(int64_t{kMaxGoalCount} * 4 < INT_MAX);
}

TEST_F(BadLevelInput, LevelWithoutReadableBoardsGetsADefaultBoard) {
  PacketGameLevelData level;
  level.gid = 9;
  level.map_count = 2;
  // Board 5 of a level with 2 boards is dropped, which leaves none; the default board keeps the
  // list from being empty.
  PacketGameMapData stray(9, 5, GoalTarget::Score, MapBoardData());
  MapData m = MapData::FromRecords(level, {stray});
  EXPECT_EQ(m.SubMapCount(), 1);
  EXPECT_TRUE(log.HasWarning("past its 2 boards"));
  EXPECT_TRUE(log.HasWarning("no readable board"));
}

TEST_F(BadLevelInput, JsonFieldsOfTheWrongType) {
  // Values that convert are taken: "12" as 12, 1.0 as 1 and the number 7 as the text "7". Those
  // that don't, such as "abc" or 1e40, which is beyond int, give 0.
  const char* text = R"({"game":[{"gid":"12","move_count":"abc","map_count":1.0,"game_mode":null,
    "collect_data":7,"star_point_1":1e40}],
    "game_map":[{"gid":12,"mid":1,"board_data":null,"road":"23:67","drop":[1,2]}, 5]})";
  auto file = ReadLevelFile(text);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->level.gid, 12);
  EXPECT_EQ(file->level.move_count, 0);
  EXPECT_EQ(file->level.map_count, 1);
  EXPECT_EQ(file->level.collect_data, "7");
  EXPECT_EQ(file->level.star_point_1, 0);
  // The bare 5 in game_map is skipped without losing the board before it.
  ASSERT_EQ(file->boards.size(), 1u);
  EXPECT_EQ(file->boards[0].road, "23:67");
  EXPECT_TRUE(log.HasWarning("\"move_count\""));
  EXPECT_TRUE(log.HasWarning("\"drop\""));
  EXPECT_TRUE(log.HasWarning("not an object"));
  MapData m = file->ToMapData();
  // The road "23:67" leaves at (6, 7): it is still read although the same board has no cells and
  // an unusable drop list.
  EXPECT_EQ(m.listBoardData[0].gateExitX, 6);

  // The file needs a "game" array that holds an object; anything less gives no file at all, not an
  // empty level.
  for (const char* bad : {"", "[]", "{\"game\":{}}", "{\"game\":[]}", "{\"game\":[3]}", "not json"}) {
    EXPECT_FALSE(ReadLevelFile(bad).has_value()) << bad;
  }
}

TEST_F(BadLevelInput, BoardCacheCapsTheBoardArray) {
  PacketGameLevelData level;
  level.gid = 3;
  level.map_count = INT_MAX;
  MapData::ReceiveServerGameData({level});
  PacketGameMapData board(3, 2, GoalTarget::Score, MapBoardData());
  // Board 2 belongs at index 1. Board -4 would land before the start of the array, so it must be
  // skipped.
  MapData::ReceiveServerMapData({board, PacketGameMapData(3, -4, GoalTarget::Score, MapBoardData())});
  EXPECT_EQ(MapData::dicArrayServerMapData.at(3).size(), static_cast<size_t>(MapData::kMaxBoardsPerLevel));
  EXPECT_TRUE(MapData::dicArrayServerMapData.at(3)[1].has_value());
}

TEST_F(BadLevelInput, ColourOtherThanTheOnlyColourEnds) {
  MapBoardData one;
  one.dropBlockProb = {0, 0, 30, 0, 0, 0};
  one.InitForGamePlay();
  // Colour 2 is the only one with a weight, so it comes back even when excluded; drawing until
  // another colour turns up would never end.
  EXPECT_EQ(one.GetRandomChipExceptOneColor(2), 2);
  EXPECT_EQ(one.GetRandomChipExceptOneColor(4), 2);

  MapBoardData two;
  two.dropBlockProb = {0, 1, 0, 0, 0, 99};
  two.InitForGamePlay();
  // Colour 5 holds 99 of the 100 weights, yet with it excluded only colour 1 is left.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(two.GetRandomChipExceptOneColor(5), 1);

  // No colour to draw: play takes the default colours, not one colour that lines up for ever.
  MapBoardData none;
  none.dropBlockProb = {0, 0, 0, 0, 0, 0};
  none.InitForGamePlay();
  std::set<int> drawn;
  // With four colours at even odds, 200 draws leave one out about 4 times in 10^25, so the exact
  // set can be expected.
  for (int i = 0; i < 200; ++i) drawn.insert(none.GetRandomChip());
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3}));
  for (int i = 0; i < 50; ++i) EXPECT_NE(none.GetRandomChipExceptOneColor(3), 3);
  EXPECT_TRUE(log.HasWarning("allow no colour"));
  EXPECT_EQ(none.dropBlockProb, (std::array<int, 6>{0, 0, 0, 0, 0, 0})) << "the stored weights stay as read";
}

TEST_F(BadLevelInput, EditorMutatorsCheckTheirArguments) {
  MapBoardData b;
  b.SetChip(9, 0, ChipType::SimpleChip, 1);
  b.SetChip(0, 0, ChipType::SimpleBomb, 7);
  b.SetBlock(0, -1, IBlockType::Crow);
  b.SetBlock(0, 0, static_cast<IBlockType>(90));
  b.SetRailNextPosition(0, 0, 0, 9);
  // The fixed list has seven places, 0 to 6, so 7 is one past its end.
  b.SetGeneratorDropBlock({0, 8}, 7, "N1");
  b.SetGeneratorDropBlock({0, 8}, 0, "N9");
  b.SetGeneratorSpecialDropBlock({0, 8}, 27, "N1", 5);
  b.SetGeneratorSpecialDropBlock({0, 8}, 3, "N1", 5);
  b.SetRescueBear(7, 1, 4, 2);
  b.AddGeneratorDropList({9, 9});
  // Comparing with a fresh board shows that no refused call left part of its change behind.
  EXPECT_TRUE(b == MapBoardData());
  // There are eleven calls above, each wrong in its own way, so at least one warning is due for
  // each.
  EXPECT_GE(log.Messages(engine::LogType::Warning).size(), 11u);
}

}  // namespace
