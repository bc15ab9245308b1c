// Round trip: text made by the writers reads back into an equal level and is written again
// byte for byte.
#include <gtest/gtest.h>

#include "data/level_file.h"
#include "data/map_data.h"
#include "tests/data/level_test_util.h"

namespace {
using namespace oak;
using oaktest::LogCapture;

void ExpectBoardRoundTrip(const MapBoardData& model, GoalTarget goal, const std::string& label) {
  PacketGameMapData first(3, 1, goal, model);
  MapBoardData read(first);
  PacketGameMapData second(3, 1, goal, read);
  ASSERT_EQ(first, second) << label << "\nboard_data: " << first.board_data << "\ndrop: " << first.drop;
  EXPECT_TRUE(MapBoardData(second) == read) << label;
  // Apart from where unlisted generators stand, the model came back whole.
  EXPECT_TRUE(oaktest::WithCellOrderedGenerators(read) == oaktest::WithCellOrderedGenerators(model))
      << label << "\nboard_data: " << first.board_data;
}

TEST(LevelRoundTrip, EveryBuiltInLevelIsWriterOutputAndReadsBackUnchanged) {
  std::vector<LevelFile> files = LoadAllBuiltInLevels();
  ASSERT_GE(files.size(), 12u);
  for (const LevelFile& file : files) {
    SCOPED_TRACE("level " + std::to_string(file.level.gid));
    LogCapture log;
    MapData model = file.ToMapData();
    EXPECT_TRUE(log.Messages(engine::LogType::Warning).empty()) << log.Messages(engine::LogType::Warning).front();
    LevelFile written = LevelFile::FromMapData(model);
    // The stored file is exactly what the editor would save for this level.
    EXPECT_EQ(written.level, file.level);
    EXPECT_EQ(written.boards, file.boards);
    EXPECT_TRUE(written.ToMapData() == model);
    EXPECT_EQ(WriteLevelFile(LevelFile::FromMapData(written.ToMapData())), WriteLevelFile(written));
  }
}

TEST(LevelRoundTrip, RandomValidBoards) {
  engine::Random rng(20240611);
  LogCapture log;
  const GoalTarget goals[] = {GoalTarget::Score, GoalTarget::BringDown, GoalTarget::CollectCracker, GoalTarget::Jelly};
  for (int i = 0; i < 400; ++i) {
    GoalTarget goal = goals[i % 4];
    MapBoardData model = oaktest::RandomValidBoard(rng, goal);
    log.Clear();  // the generator's refused mutator calls
    ExpectBoardRoundTrip(model, goal, "random board " + std::to_string(i));
    // Valid models are written and read without complaint.
    EXPECT_TRUE(log.Messages(engine::LogType::Warning).empty()) << log.Messages(engine::LogType::Warning).front();
    if (HasFailure()) return;
  }
}

TEST(LevelRoundTrip, RandomValidLevelsThroughLevelFiles) {
  engine::Random rng(77);
  LogCapture log;
  for (int i = 0; i < 200; ++i) {
    MapData model = oaktest::RandomValidLevel(rng);
    log.Clear();
    std::string text = WriteLevelFile(LevelFile::FromMapData(model));
    auto file = ReadLevelFile(text);
    ASSERT_TRUE(file.has_value());
    MapData read = file->ToMapData();
    ASSERT_EQ(WriteLevelFile(LevelFile::FromMapData(read)), text) << "level " << i;
    EXPECT_TRUE(read == file->ToMapData());
    // Header and goals come back exactly; boards up to the order of unlisted generators.
    MapData a = read, b = model;
    for (auto& board : a.listBoardData) board = oaktest::WithCellOrderedGenerators(board);
    for (auto& board : b.listBoardData) board = oaktest::WithCellOrderedGenerators(board);
    ASSERT_TRUE(a == b) << text;
    ASSERT_TRUE(log.Messages(engine::LogType::Warning).empty()) << log.Messages(engine::LogType::Warning).front();
  }
}

// Each case where a written text used to come back different, with the form chosen for it.
class RoundTripCase : public ::testing::Test {
 protected:
  LogCapture log;
  MapBoardData board;
};

TEST_F(RoundTripCase, RailCellMarkedSafeKeepsLinkPictureAndMark) {
  board.SetRailNextPosition(2, 0, 3, 0);
  board.railImage[2][0] = 7;
  board.safeObsSlot[2][0] = true;
  EXPECT_EQ(board.GetSlotInfoJsonFormat(2, 0, GoalTarget::Score), "R:RAIL3007SAFE");
  MapBoardData read = oaktest::ReadBoard(board.GetBoardJsonFormat(GoalTarget::Score));
  EXPECT_TRUE(read.safeObsSlot[2][0]);
  EXPECT_EQ(read.railImage[2][0], 7);
  ASSERT_NE(read.dicRailNextPosition.get({2, 0}), nullptr);
  EXPECT_EQ(*read.dicRailNextPosition.get({2, 0}), BoardPosition(3, 0));
  ExpectBoardRoundTrip(board, GoalTarget::Score, "rail + safe");
}

TEST_F(RoundTripCase, RockCandyOfThreeLayersIsSavedAsTwo) {
  board.SetRockCandy(1, 1, 3);
  EXPECT_EQ(board.rockCandyTile[1][1], 2);
  EXPECT_TRUE(log.HasWarning("clamped"));
  board.rockCandyTile[4][4] = 5;  // set behind the mutator's back
  EXPECT_EQ(board.GetSlotInfoJsonFormat(4, 4, GoalTarget::Score), "R:B2");
  // A stored B3 still means nothing, as it always has, but says so.
  log.Clear();
  MapBoardData read = oaktest::ReadBoard(oaktest::BoardText({{{0, 0}, "R:B3"}}));
  EXPECT_EQ(read.rockCandyTile[0][0], 0);
  EXPECT_TRUE(log.HasWarning("B3"));
}

TEST_F(RoundTripCase, MissingCellIsWrittenAsZeroAlone) {
  board.slots[3][3] = false;
  board.jellyTile[3][3] = true;
  board.wallsH[3][3] = true;
  board.rockCandyTile[3][3] = 1;
  EXPECT_EQ(board.GetSlotInfoJsonFormat(3, 3, GoalTarget::Score), "0");
  // Stored texts with tiles on a missing cell keep reading as a bare missing cell.
  MapBoardData read = oaktest::ReadBoard(oaktest::BoardText({{{3, 3}, "0:J:WH:B1"}}));
  EXPECT_FALSE(read.slots[3][3]);
  EXPECT_FALSE(read.jellyTile[3][3]);
  EXPECT_FALSE(read.wallsH[3][3]);
  EXPECT_EQ(read.rockCandyTile[3][3], 0);
}

TEST_F(RoundTripCase, GeneratorsKeepTheOrderInWhichTheyWereAdded) {
  // Added right to left and with an unlisted (all random) generator in between.
  board.SetGeneratorDropBlock({7, 8}, 0, "N1");
  board.AddGeneratorDropList({5, 8});
  board.SetGeneratorDropBlock({2, 8}, 3, "N3B");
  board.AddGeneratorSpecialDropList({6, 7});
  board.SetGeneratorSpecialDropBlock({4, 7}, 24, "N0W", 5);
  board.AddGeneratorSpecialDropList({1, 7});
  board.SetGeneratorSpecialDropBlock({0, 7}, 0, "N1", 9);
  EXPECT_EQ(board.GetDropJsonFormat(), "78=N1:0:0:0:0:0:0,28=0:0:0:N3B:0:0:0,,GS|47=N0W-5,,GS|07=N1-9");
  MapBoardData read(PacketGameMapData(1, 1, GoalTarget::Score, board));
  std::vector<BoardPosition> special;
  for (const auto& [pos, gen] : read.dicGeneratorSpecialDropBlock) special.push_back(pos);
  // Listed tables keep their places; tables without weights are alike in the text and fill the
  // empty entries in cell order.
  EXPECT_EQ(special, (std::vector<BoardPosition>{{1, 7}, {4, 7}, {6, 7}, {0, 7}}));
  std::vector<BoardPosition> fixed;
  for (const auto& [pos, gen] : read.dicGeneratorDropBlock) fixed.push_back(pos);
  EXPECT_EQ(fixed, (std::vector<BoardPosition>{{7, 8}, {2, 8}, {5, 8}}));
  ExpectBoardRoundTrip(board, GoalTarget::Score, "generator order");
}

TEST_F(RoundTripCase, HardLevelMarkSurvivesAnEditorSave) {
  PacketGameLevelData level;
  level.gid = 12;
  level.map_count = 1;
  level.res_level = 3;
  MapData m = MapData::FromRecords(level, {PacketGameMapData(12, 1, GoalTarget::Score, MapBoardData())});
  EXPECT_EQ(m.bonusOpenConditionLevel, 3);
  EXPECT_EQ(PacketGameLevelData(m).res_level, 3);
}

TEST_F(RoundTripCase, SpecialPieceWithoutTokenKeepsItsCell) {
  board.chips[0][0] = 4;
  board.powerUps[0][0] = static_cast<int>(Powerup::CrossBomb);
  board.AddGeneratorDropList({0, 0});
  EXPECT_EQ(board.GetSlotInfoJsonFormat(0, 0, GoalTarget::Score), "N4:G");
  EXPECT_TRUE(log.HasWarning("no text token"));
  MapBoardData read = oaktest::ReadBoard(board.GetBoardJsonFormat(GoalTarget::Score));
  EXPECT_TRUE(read.slots[0][0]);
  EXPECT_EQ(read.chips[0][0], 4);
  EXPECT_TRUE(read.dicGeneratorDropBlock.contains({0, 0}));
}

TEST_F(RoundTripCase, SpecialDropNamedN0LComesBack) {
  board.SetGeneratorSpecialDropBlock({3, 8}, 25, "N0L", 12);
  EXPECT_EQ(board.GetGeneratorSpecialDropJsonFormat(), "GS|38=N0L-12");
  MapBoardData read(PacketGameMapData(1, 1, GoalTarget::Score, board));
  EXPECT_EQ(read.dicGeneratorSpecialDropBlock.get({3, 8})->dropBlocks[25].prob, 12);
  ExpectBoardRoundTrip(board, GoalTarget::Score, "N0L");
}

TEST_F(RoundTripCase, CellWithBothGeneratorKindsKeepsBoth) {
  board.SetGeneratorDropBlock({4, 8}, 0, "N2");
  board.SetGeneratorSpecialDropBlock({4, 8}, 6, "N1H", 3);
  EXPECT_EQ(board.GetSlotInfoJsonFormat(4, 8, GoalTarget::Score), "R:G:GS");
  ExpectBoardRoundTrip(board, GoalTarget::Score, "both generators");
}

TEST_F(RoundTripCase, BlockWithoutTokenDoesNotShiftTheCellParts) {
  board.SetBlock(5, 5, IBlockType::FruitsBox);
  board.AddGeneratorDropList({5, 5});
  board.jellyTile[5][5] = true;
  // Without a first part, "G" would have been read as the piece and the generator lost.
  EXPECT_EQ(board.GetSlotInfoJsonFormat(5, 5, GoalTarget::Score), "R:G:J");
  EXPECT_TRUE(log.HasWarning("no text token"));
  MapBoardData read = oaktest::ReadBoard(board.GetBoardJsonFormat(GoalTarget::Score));
  EXPECT_TRUE(read.dicGeneratorDropBlock.contains({5, 5}));
  EXPECT_TRUE(read.jellyTile[5][5]);
}

TEST_F(RoundTripCase, PastryBagParametersAreSaved) {
  board.SetBlock(2, 2, IBlockType::PastryBag);
  board.param1[2][2] = 3;
  board.param2[2][2] = 2;
  EXPECT_EQ(board.GetSlotInfoJsonFormat(2, 2, GoalTarget::Score), "O6:O6.3.2");
  ExpectBoardRoundTrip(board, GoalTarget::Score, "pastry bag");
}

TEST_F(RoundTripCase, NumbersWiderThanTheOldFixedColumnsComeBack) {
  board.SetChip(0, 0, ChipType::SimpleChip, 10);
  board.tunnel[1][0] = 12;
  board.ribbon[2][0] = 4;
  board.knot[2][0] = 11;
  board.yarn[3][0] = true;
  board.clothButton[3][0] = 10;
  board.SetRailNextPosition(4, 0, 5, 0);
  board.railImage[4][0] = 123;
  EXPECT_EQ(board.GetSlotInfoJsonFormat(0, 0, GoalTarget::Score), "N10");
  EXPECT_EQ(board.GetSlotInfoJsonFormat(2, 0, GoalTarget::Score), "R:RBN04.11");
  ExpectBoardRoundTrip(board, GoalTarget::Score, "wide numbers");
}

TEST_F(RoundTripCase, BringDownGeneratorThatIsAlsoAGoalKeepsBoth) {
  board.bringDownGenerator[0][0] = true;
  board.bringDownGoal[0][0] = true;
  EXPECT_EQ(board.GetSlotInfoJsonFormat(0, 0, GoalTarget::BringDown), "R:BDS:BDE");
  ExpectBoardRoundTrip(board, GoalTarget::BringDown, "BDS + BDE");
}

// Losses kept on purpose: the data means nothing where it is dropped, and stored texts rely on
// the form.
TEST_F(RoundTripCase, KeptBringDownMarksAreWrittenOnlyForTheirGoals) {
  board.bringDownGenerator[0][8] = true;
  EXPECT_EQ(board.GetSlotInfoJsonFormat(0, 8, GoalTarget::Score), "R");
  EXPECT_EQ(board.GetSlotInfoJsonFormat(0, 8, GoalTarget::CollectCracker), "R:BDS");
}

TEST_F(RoundTripCase, KeptCollectGoalsCloseUpTheirGaps) {
  MapData m;
  m.collectBlocks[2] = MapDataCollectBlock("N3", 20);
  m.collectBlocks[3] = MapDataCollectBlock("J", 0);  // a count of 0 is no goal
  EXPECT_EQ(m.GetCollectJsonFormat(), "N3:20");
  MapData read = MapData::FromRecords(PacketGameLevelData(m), m.MakeBoardRecords());
  EXPECT_EQ(read.collectBlocks[0], MapDataCollectBlock("N3", 20));
  EXPECT_FALSE(read.collectBlocks[2].IsGoal());
}

}  // namespace
