// The level model: caches, boards, mode texts, sections, digging and the editor mutators.
#include "data/map_data.h"

#include <gtest/gtest.h>

#include "tests/data/level_test_util.h"

namespace {
using namespace oak;
using oaktest::LogCapture;

// A record whose move count follows from its id (level 7 has 27 moves), so a test can tell which
// record a level was built from.
PacketGameLevelData Level(int gid, int boards = 1, GoalTarget goal = GoalTarget::Score) {
  PacketGameLevelData r;
  r.gid = gid;
  r.map_count = boards;
  r.game_mode = static_cast<int>(goal);
  r.move_count = 20 + gid;
  r.star_point_1 = 100;
  r.star_point_2 = 200;
  r.star_point_3 = 300;
  return r;
}

// A record with only cell (0, 0) set by the caller. Reading "N3" there gives chips[0][0] == 3,
// which serves as a mark to recognise the board after sorting or copying.
PacketGameMapData Board(int gid, int mid, const std::string& firstCell = "R") {
  MapBoardData b;
  PacketGameMapData p(gid, mid, GoalTarget::Score, b);
  p.board_data = oaktest::BoardText({{{0, 0}, firstCell}});
  return p;
}

// The caches, the current level and the editor hooks are static and outlive a test. Tests that
// fill them must use this fixture, or their records leak into the next test.
class MapDataCaches : public ::testing::Test {
 protected:
  void TearDown() override {
    MapData::ClearCaches();
    MapData::main.reset();
    MapData::editorHooks = {};
  }
  LogCapture log;
};

TEST(MapDataEpisodes, EpisodeOfLevel) {
  // An episode is 45 levels: 45 is the last of episode 1, 46 the first of episode 2 and 91 the
  // first of episode 3. Level 0 counts as episode 1 rather than 0.
  const std::pair<int, int> rows[] = {{1, 1}, {45, 1}, {46, 2}, {0, 1}, {90, 2}, {91, 3}};
  for (auto [level, episode] : rows) EXPECT_EQ(MapData::GetEpsidoeNoByLevel(level), episode) << level;
}

// Level 10001 is held in the cache, hence 91 levels, but must not raise the episode count. The 90
// normal levels give 90 / 45 = 2 episodes.
TEST_F(MapDataCaches, MaxEpisodeCountsOnlyNormalLevels) {
  std::vector<PacketGameLevelData> levels;
  for (int i = 1; i <= 90; ++i) levels.push_back(Level(i));
  levels.push_back(Level(10001));
  MapData::ReceiveServerGameData(levels);
  EXPECT_EQ(MapData::MaxEpisode, 2);
  EXPECT_EQ(MapData::LevelCount(), 91);
  // With no normal level at all the count falls back to 1; it neither becomes 0 nor keeps the
  // earlier 2.
  MapData::ReceiveServerGameData({Level(10001), Level(10050)});
  EXPECT_EQ(MapData::MaxEpisode, 1);
}

TEST_F(MapDataCaches, FirstRecordOfAnIdStays) {
  PacketGameLevelData first = Level(4), second = Level(4);
  second.move_count = 99;
  MapData::ReceiveServerGameData({first, second});
  // The second record, with 99 moves, is dropped without replacing the first. Board records behave
  // the other way round, as the next test shows.
  EXPECT_EQ(MapData::dicServerGameData.at(4).move_count, first.move_count);
}

TEST_F(MapDataCaches, LevelIsBuiltFromItsRecordsInBoardOrder) {
  PacketGameLevelData level = Level(7, 3);
  level.collect_data = "O1:12,N2:30";
  level.res_star = 5;
  // The level records go in first: the board count of 3 in the record of level 7 is the limit that
  // the board with mid 4 exceeds.
  MapData::ReceiveServerGameData({level, Level(8)});
  // Out of order, one of another level, one duplicate mid, one past the board count.
  MapData::ReceiveServerMapData(
      {Board(7, 3, "N3"), Board(7, 1, "N1"), Board(99, 1), Board(7, 2, "E"), Board(7, 2, "N2"), Board(7, 4, "N4")});
  MapData m(7);
  EXPECT_EQ(m.gid, 7);
  EXPECT_EQ(m.moveCount, 27);
  // Both counts start from the record's 20 + 7 moves.
  EXPECT_EQ(m.orgMoveCount, 27);
  EXPECT_EQ(m.scorePoint, (std::array<int, 3>{100, 200, 300}));
  EXPECT_EQ(m.bonusOpenConditionStarCount, 5);
  EXPECT_EQ(m.collectBlocks[0], MapDataCollectBlock("O1", 12));
  EXPECT_EQ(m.collectBlocks[0].GetCollectBlockType(), CollectBlockType::ChocolateJail);
  EXPECT_EQ(m.collectBlocks[1].GetCollectBlockType(), CollectBlockType::NormalOrange);
  ASSERT_EQ(m.SubMapCount(), 3);
  // The marks 1, 2, 3 prove the order by mid, although mid 3 arrived first.
  EXPECT_EQ(m.listBoardData[0].chips[0][0], 1);
  EXPECT_EQ(m.listBoardData[1].chips[0][0], 2);  // the later record of mid 2 replaced the earlier
  EXPECT_EQ(m.listBoardData[2].chips[0][0], 3);
  EXPECT_FALSE(m.isNewLevel);
  EXPECT_EQ(MapData::GetGoalTarget(7), GoalTarget::Score);
  // An id that is not cached gives Score instead of failing.
  EXPECT_EQ(MapData::GetGoalTarget(1234), GoalTarget::Score);
}

TEST_F(MapDataCaches, UncachedLevelsAndEmptyCaches) {
  // With empty caches the constructor makes a new level. Once any level is cached, an unknown id
  // gives a level with gid 1 that is not marked as new.
  MapData fresh(3);
  EXPECT_TRUE(fresh.isNewLevel);
  EXPECT_TRUE(fresh.CurrentMapBoardData().isNewMap);
  MapData::ReceiveServerGameData({Level(1)});
  MapData missing(3);
  EXPECT_EQ(missing.gid, 1);
  EXPECT_FALSE(missing.isNewLevel);
  // Not the 21 moves of the cached level 1: only the id matches that record.
  EXPECT_EQ(missing.moveCount, 30);
}

TEST_F(MapDataCaches, LevelWithoutBoardRecords) {
  MapData::ReceiveServerGameData({Level(2)});
  MapData game(2);
  // A level must have at least one board, so a default one stands in and the loss is logged.
  EXPECT_EQ(game.SubMapCount(), 1);
  EXPECT_TRUE(log.HasWarning("no board records"));

  std::string title, text;
  // The hooks must be set before the level is built, because the constructor calls them. They hold
  // title and text by reference, so they may run only while this test body does; TearDown drops
  // them before the next test.
  MapData::editorHooks.inEditor = [] { return true; };
  MapData::editorHooks.boardDataLost = [&](const std::string& t, const std::string& m) {
    title = t;
    text = m;
  };
  MapData editor(2);
  EXPECT_EQ(title, "Error");
  EXPECT_EQ(text, "Sorry, Map board data is lost");
  EXPECT_EQ(editor.SubMapCount(), 1);
}

// IsCollectMakeSpecial needs both a goal of making a special piece and the Score target. Level 3
// has the same "N0H:2" as level 2 but is a Jelly level, so it doesn't count. Ids that are not
// cached are not hard.
TEST_F(MapDataCaches, HardLevelAndMakeSpecialGoals) {
  PacketGameLevelData hard = Level(1), special = Level(2), jelly = Level(3, 1, GoalTarget::Jelly);
  hard.res_level = 3;
  special.collect_data = "N1:10,N0H:2";
  jelly.collect_data = "N0H:2";
  MapData::ReceiveServerGameData({hard, special, jelly});
  EXPECT_TRUE(MapData::IsHardLevel(1));
  EXPECT_FALSE(MapData::IsHardLevel(2));
  EXPECT_FALSE(MapData::IsHardLevel(77));
  EXPECT_TRUE(MapData::IsCollectMakeSpecial(2));
  EXPECT_FALSE(MapData::IsCollectMakeSpecial(1));
  EXPECT_FALSE(MapData::IsCollectMakeSpecial(3));
}

TEST_F(MapDataCaches, EditorReloadAndNewLevel) {
  MapData::ReceiveServerGameData({Level(5, 2)});
  PacketGameLevelData changed = Level(5, 2);
  changed.move_count = 11;
  MapData::UpdateServerGameData(5, {changed});
  // Level 6 is not in the cache, and updating it must not add it: the count below stays 1.
  MapData::UpdateServerGameData(6, {changed});
  EXPECT_EQ(MapData::dicServerGameData.at(5).move_count, 11);
  EXPECT_EQ(MapData::LevelCount(), 1);
  // The same rules hold as for received boards: they are sorted by mid, and mid 3 is dropped
  // because level 5 has two boards.
  MapData::UpdateServerMapData(5, {Board(5, 2, "N6"), Board(5, 1), Board(5, 3)});
  ASSERT_EQ(MapData::dicArrayServerMapData.at(5).size(), 2u);
  EXPECT_EQ(MapData::dicArrayServerMapData.at(5)[1]->mid, 2);

  MapData m;
  m.gid = 5;
  m.moveCount = 17;
  // The records are stored under the key 40 that was passed in. The level record keeps the gid of
  // the given level, while the board record takes 40.
  MapData::AddNewServerData(40, m);
  EXPECT_EQ(MapData::dicServerGameData.at(40).gid, 5);
  EXPECT_EQ(MapData::dicArrayServerMapData.at(40).at(0)->gid, 40);
  EXPECT_EQ(MapData::dicArrayServerMapData.at(40).at(0)->mid, 1);
}

TEST_F(MapDataCaches, CopyAndPasteLeavesTheCachesAsTheyWere) {
  PacketGameLevelData from = Level(10, 2), to = Level(20, 1);
  MapData::ReceiveServerGameData({from, to});
  MapData::ReceiveServerMapData({Board(10, 1, "N1"), Board(10, 2, "N2"), Board(20, 1, "N5")});
  // Copies taken before the paste. The paste may change only the current level, so both caches
  // must compare equal afterwards.
  auto levelsBefore = MapData::dicServerGameData;
  auto boardsBefore = MapData::dicArrayServerMapData;
  MapData::main = std::make_shared<MapData>(20);
  MapData::CopyAndPasteGameData(20, 10);
  EXPECT_EQ(MapData::dicServerGameData, levelsBefore);
  EXPECT_EQ(MapData::dicArrayServerMapData, boardsBefore);
  ASSERT_TRUE(MapData::main);
  EXPECT_EQ(MapData::main->gid, 20);
  // The content comes from level 10, with 20 + 10 = 30 moves, while the id stays 20 so that saving
  // goes to the target level.
  EXPECT_EQ(MapData::main->moveCount, from.move_count);
  ASSERT_EQ(MapData::main->SubMapCount(), 2);
  EXPECT_EQ(MapData::main->listBoardData[1].chips[0][0], 2);
  // Level 20 had one board record of its own. The pasted first board therefore replaces an
  // existing one, and the second counts as new.
  EXPECT_EQ(MapData::main->receivedServerMapCount, 1);
  EXPECT_FALSE(MapData::main->listBoardData[0].isNewMap);
  EXPECT_TRUE(MapData::main->listBoardData[1].isNewMap);
}

TEST(MapDataBoards, DefaultBoard) {
  MapBoardData b;
  int slots = 0;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      slots += b.slots[x][y];
      EXPECT_EQ(b.chips[x][y], 0);
      EXPECT_EQ(b.dropDirection[x][y], DropDirection::Down);
    }
  }
  EXPECT_EQ(slots, 81);
  // Without weights the board plays with four colours. InitForGamePlay then builds a list of 100
  // entries, 25 for each colour in turn, so index 24 is the last 0, index 25 the first 1 and index
  // 99 a 3.
  EXPECT_EQ(b.GetChipCount(), 4);
  b.InitForGamePlay();
  ASSERT_EQ(b.dropRandomChipColor.size(), 100u);
  EXPECT_EQ(b.dropRandomChipColor[24], 0);
  EXPECT_EQ(b.dropRandomChipColor[25], 1);
  EXPECT_EQ(b.dropRandomChipColor[99], 3);
  EXPECT_EQ(b.gateEnterX, -1);
  EXPECT_EQ(b.tutorial2Y, -1);
}

TEST(MapDataBoards, SubMaps) {
  MapData one;
  // The last board can't be removed.
  one.RemoveSubMap(0);
  EXPECT_EQ(one.SubMapCount(), 1);

  MapData three;
  three.AddNewSubMap();
  three.AddNewSubMap();
  // The mark 5 on the third board shows that removing the middle one moves it down to index 1.
  three.listBoardData[2].chips[0][0] = 5;
  three.currentBoardDataIndex = 2;
  three.currentLineDataIndex = 4;
  three.RemoveSubMap(1);
  EXPECT_EQ(three.SubMapCount(), 2);
  EXPECT_EQ(three.listBoardData[1].chips[0][0], 5);
  // Removing a board sets both positions back to 0, since the old index 2 would now lie past the
  // end.
  EXPECT_EQ(three.currentBoardDataIndex, 0);
  EXPECT_EQ(three.currentLineDataIndex, 0);
  // An index past the end is ignored.
  three.RemoveSubMap(7);
  EXPECT_EQ(three.SubMapCount(), 2);

  MapData two;
  two.AddNewSubMap();
  two.listBoardData[0].chips[1][1] = 3;
  two.currentBoardDataIndex = 5;
  // An index past the end gives the first board. The addresses are compared, so returning a copy
  // would fail.
  EXPECT_EQ(&two.CurrentMapBoardData(), &two.listBoardData[0]);
  two.listBoardData.clear();
  // Asking for the current board of an empty list adds a new one, so this getter changes the level
  // and the count is 1 afterwards.
  EXPECT_TRUE(two.CurrentMapBoardData().isNewMap);
  EXPECT_EQ(two.SubMapCount(), 1);

  MapData keep;
  keep.AddNewSubMap();
  keep.listBoardData[1].chips[2][2] = 4;
  keep.currentBoardDataIndex = 1;
  // Only the current board is kept, and it moves to index 0.
  keep.SetCurrentOneMap();
  ASSERT_EQ(keep.SubMapCount(), 1);
  EXPECT_EQ(keep.listBoardData[0].chips[2][2], 4);
}

TEST(MapDataBoards, ResetsAndGoalCounts) {
  MapData m;
  // The editor's start state: one Crunky goal of 555 and nine generators, one of them at (8, 8).
  m.MapToolReset();
  EXPECT_EQ(m.collectBlocks[0], MapDataCollectBlock("O2.1", 555));
  EXPECT_EQ(m.CurrentMapBoardData().dicGeneratorDropBlock.size(), 9u);
  EXPECT_TRUE(m.CurrentMapBoardData().dicGeneratorDropBlock.contains({8, 8}));
  m.collectBlocks[1] = MapDataCollectBlock("RB", 3);
  m.collectBlocks[2] = MapDataCollectBlock("N0D", 6);
  // Both counts are found through the goal's token, not its position in the array.
  EXPECT_EQ(m.GetRescueGingerManCount(), 3);
  EXPECT_EQ(m.GetBringDownCount(), 6);
  m.Reset();
  EXPECT_FALSE(m.collectBlocks[0].IsGoal());
  EXPECT_EQ(m.SubMapCount(), 1);
  // The default weights add up to 100.
  EXPECT_EQ(m.dropBringDownProb, (std::array<int, 3>{33, 33, 34}));
}

TEST(MapDataModeText, ReadPerGoal) {
  struct Row {
    GoalTarget goal;
    const char* text;
    int reducing, keepShow;
    std::array<int, 3> prob;
    int direction;
    int throw0;
  };
  // The same text gives different results by goal: KeepShow and Prob are ignored for Score but
  // used for BringDown. ReducingMoveCount is read for either. A short list such as "Prob:7"
  // replaces only the first weight and leaves 33 and 34 in place. The ThrowProb row lists seven
  // values, one more than the writer test sets, and the first must still be read correctly. An
  // unreadable direction becomes 0, not the default of 1.
  const Row rows[] = {
      {GoalTarget::Score, "ReducingMoveCount:3,", 3, 3, {33, 33, 34}, 1, 0},
      {GoalTarget::Score, "KeepShow:2,Prob:50/30/20", 0, 3, {33, 33, 34}, 1, 0},
      {GoalTarget::BringDown, "KeepShow:2,Prob:50/30/20", 0, 2, {50, 30, 20}, 1, 0},
      {GoalTarget::CollectCracker, "ReducingMoveCount:1,KeepShow:4,Prob:7", 1, 4, {7, 33, 34}, 1, 0},
      {GoalTarget::RescueVS, "ThrowProb:5/6/7/8/9/10/11", 0, 3, {33, 33, 34}, 1, 5},
      {GoalTarget::Digging, "Direction:3", 0, 3, {33, 33, 34}, 3, 0},
      {GoalTarget::Digging, ",,Nonsense,Direction:x", 0, 3, {33, 33, 34}, 0, 0},  // unreadable: 0
  };
  LogCapture quiet;
  for (const Row& r : rows) {
    MapData m;
    // The target must be set before the text is read, because it decides which keys count.
    m.target = r.goal;
    m.ReadMapMode(r.text);
    EXPECT_EQ(m.reducingMoveCount, r.reducing) << r.text;
    EXPECT_EQ(m.keepShowBringDownObjectCount, r.keepShow) << r.text;
    EXPECT_EQ(m.dropBringDownProb, r.prob) << r.text;
    EXPECT_EQ(m.diggingScrollDirection, r.direction) << r.text;
    EXPECT_EQ(m.bossThrowObsProbs[0], r.throw0) << r.text;
  }
}

// One level object goes through the goals in turn, so values set for an earlier goal are still
// there and must not show up in the text of a later one.
TEST(MapDataModeText, WritePerGoal) {
  MapData m;
  m.reducingMoveCount = 2;
  // The comma after this part is written even if nothing follows, and the reader accepts it. A
  // count of 0 leaves the part out, as the RescueVS text below shows.
  EXPECT_EQ(m.GetParamJsonFormat(), "ReducingMoveCount:2,");
  m.target = GoalTarget::BringDown;
  m.keepShowBringDownObjectCount = 2;
  m.dropBringDownProb = {50, 30, 20};
  EXPECT_EQ(m.GetParamJsonFormat(), "ReducingMoveCount:2,KeepShow:2,Prob:50/30/20");
  m.target = GoalTarget::RescueVS;
  m.reducingMoveCount = 0;
  m.bossThrowObsProbs = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(m.GetParamJsonFormat(), "ThrowProb:1/2/3/4/5/6");
  m.target = GoalTarget::Digging;
  m.diggingScrollDirection = 4;
  EXPECT_EQ(m.GetParamJsonFormat(), "Direction:4");
  m.target = GoalTarget::Jelly;
  EXPECT_EQ(m.GetParamJsonFormat(), "");
}

TEST(MapDataSections, MovingSectionArea) {
  // Start (2, 5), target (6, 5), width 3 and height 2. The area grows from the start cell towards
  // higher x and lower y, so it covers x 2 to 4 and y 4 to 5.
  MapDataMovingSlot m(2, 5, 6, 5, 3, 2);
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      // A trigger stays set once hit, so each cell is tried on a fresh copy.
      MapDataMovingSlot s = m;
      s.CheckTriggerCrushSlot(x, y);
      bool inside = x >= 2 && x <= 4 && (y == 4 || y == 5);
      EXPECT_EQ(s.IsTriggerOnGamePlay(), inside) << x << "," << y;
    }
  }
  // The area has moved to x 6 to 8, so (3, 5), inside it before, now misses and (7, 4) hits.
  m.MoveEndGamePlay();  // now at its target
  m.CheckTriggerCrushSlot(3, 5);
  EXPECT_FALSE(m.isTrigger);
  m.CheckTriggerCrushSlot(7, 4);
  EXPECT_TRUE(m.isTrigger);
  // A trigger lasts for one turn: the start of the next turn clears it.
  m.TurnStartGamePlay();
  EXPECT_FALSE(m.isTrigger);
  m.InitForGamePlay();
  EXPECT_FALSE(m.isMoveReverse);
}

TEST(MapDataSections, RotatingSectionArea) {
  // Collects the cells that trigger the section, trying each on its own copy. With x in the outer
  // loop, the first entry is the corner with the lowest x and y and the last one the opposite
  // corner.
  auto covered = [](const MapDataRotationSlot& r) {
    std::vector<std::pair<int, int>> cells;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) {
        MapDataRotationSlot s = r;
        s.CheckTriggerCrushSlot(x, y);
        if (s.isTrigger) cells.emplace_back(x, y);
      }
    return cells;
  };
  // An odd size is centred on its cell: 3 at (4, 4) covers 3 to 5 on both axes. The even section
  // below has no middle cell and reaches towards the lower side: 2 at (4, 4) covers 3 and 4.
  auto odd = covered(MapDataRotationSlot(false, 4, 4, 3, true));
  EXPECT_EQ(odd.size(), 9u);
  EXPECT_EQ(odd.front(), std::make_pair(3, 3));
  EXPECT_EQ(odd.back(), std::make_pair(5, 5));
  auto even = covered(MapDataRotationSlot(true, 4, 4, 2, true));
  EXPECT_EQ(even, (std::vector<std::pair<int, int>>{{3, 3}, {3, 4}, {4, 3}, {4, 4}}));
}

TEST(MapDataSections, EditorAddsOncePerPlaceAndComputesTargets) {
  MapBoardData b;
  b.AddMovingSlot(2, 5, MovingDirection::Right, 3, 2, 3);
  // The start cell is already taken, so this call changes nothing; the section of the first call
  // is kept, not replaced.
  b.AddMovingSlot(2, 5, MovingDirection::Up, 1, 1, 1);
  b.AddMovingSlot(4, 8, MovingDirection::Down, 1, 1, 2);
  ASSERT_EQ(b.listMovingSlot.size(), 2u);
  // The last argument is the distance: 3 steps right from x 2 gives the target x 5, and 2 steps
  // down from y 8 gives y 6.
  EXPECT_EQ(b.listMovingSlot[0], MapDataMovingSlot(2, 5, 5, 5, 3, 2));
  EXPECT_EQ(b.listMovingSlot[1], MapDataMovingSlot(4, 8, 4, 6, 1, 1));
  b.RemoveMovingSlot(2, 5);
  EXPECT_EQ(b.listMovingSlot.size(), 1u);

  b.AddRotationSlot(false, 4, 4, 3, false);
  // The centre (4, 4) is taken, so the first section stays, as its false isClockwork shows.
  b.AddRotationSlot(true, 4, 4, 2, true);
  ASSERT_EQ(b.listRotationSlot.size(), 1u);
  EXPECT_FALSE(b.listRotationSlot[0].isClockwork);
  b.RemoveRotationSlot(4, 4);
  EXPECT_TRUE(b.listRotationSlot.empty());
}

TEST(MapDataDigging, JoinedGridByDirection) {
  MapData m;
  m.target = GoalTarget::Digging;
  for (int i = 0; i < 3; ++i) m.AddNewSubMap();
  // Board 0 is not part of the joined grid. The three others carry their index as a mark, and 3 *
  // 9 rows give the height of 27.
  for (int i = 1; i < 4; ++i) m.listBoardData[i].chips[0][0] = i;
  // A hole of a board becomes a DiggingBlank block in the joined grid, checked at (1, 0) below.
  m.listBoardData[3].slots[1][0] = false;
  m.InitForDiggingMode();
  EXPECT_EQ(m.widthDig, 9);
  EXPECT_EQ(m.heightDig, 27);
  EXPECT_EQ(m.chipsDig.Get(0, 18), 1);  // board 1 on rows 18 to 26
  EXPECT_EQ(m.chipsDig.Get(0, 9), 2);
  EXPECT_EQ(m.chipsDig.Get(0, 0), 3);  // the last board on rows 0 to 8
  EXPECT_EQ(m.blocksDig.Get(1, 0), IBlockType::DiggingBlank);
  EXPECT_TRUE(m.DigCheckLastLine(3, 0));
  EXPECT_EQ(m.GetDiggingDirectionXYDelta(), std::make_pair(0, 1));
  m.currentLineDataIndex = 9;
  EXPECT_EQ(m.TransformXYConsiderCurrentLineDataIndex(2, 5), std::make_pair(2, 18));
  // Joined row 20 lies in the board that starts at row 18, so its own row is 20 - 18 = 2.
  EXPECT_EQ(m.TransformXYToBoardDataXY(2, 20), std::make_pair(2, 2));

  m.diggingScrollDirection = 4;
  // The joined grid must be built again after a change of direction. Direction 4 joins the boards
  // along x in list order, so board 1 starts at column 0 and board 3 at column 18.
  m.InitForDiggingMode();
  EXPECT_EQ(m.widthDig, 27);
  EXPECT_EQ(m.chipsDig.Get(0, 0), 1);
  EXPECT_EQ(m.chipsDig.Get(18, 0), 3);
  // Reads outside the joined grid give 0 rather than foreign memory.
  MapData::main = std::make_shared<MapData>(m);
  // GetChipDig is called on board 0 but reads the joined grid of MapData::main, which is why main
  // had to be set first.
  EXPECT_EQ(m.listBoardData[0].GetChipDig(18, 0), 3);
  EXPECT_EQ(m.listBoardData[0].GetChipDig(27, 0), 0);
  EXPECT_EQ(m.listBoardData[0].GetChipDig(-1, 0), 0);
  // This test has no fixture to clean up after it, so it must drop the current level itself.
  MapData::main.reset();
}

TEST(MapDataMutators, SetChipByKind) {
  struct Row {
    ChipType type;
    int id, chip;
    Powerup p;
  };
  // Coloured kinds keep the id as their colour. Colourless ones store 0 whatever the id is, and
  // Empty stores -1 to differ from the random 0. MouseChip is not handled, so the cell's earlier 6
  // and Plus5Move stay.
  const Row rows[] = {
      {ChipType::None, 3, 0, Powerup::None},
      {ChipType::SimpleChip, 3, 3, Powerup::None},
      {ChipType::BringDown, 3, 0, Powerup::BringDownObject},
      {ChipType::SimpleBomb, 3, 3, Powerup::SimpleBomb},
      {ChipType::RainbowBomb, 3, 0, Powerup::RainbowBomb},
      {ChipType::HBomb, 3, 3, Powerup::ColorHBomb},
      {ChipType::VBomb, 3, 3, Powerup::ColorVBomb},
      {ChipType::Chip2x2, 3, 3, Powerup::Chip2x2},
      {ChipType::ChamelonChip, 3, 0, Powerup::Chameleon},
      {ChipType::OreoCracker, 3, 0, Powerup::OreoCracker},
      {ChipType::Empty, 3, -1, Powerup::None},
      {ChipType::MouseChip, 3, 6, Powerup::Plus5Move},
  };
  for (const Row& r : rows) {
    MapBoardData b;
    // The cell starts out filled, so anything SetChip fails to overwrite shows up in the checks.
    b.chips[1][1] = 6;
    b.powerUps[1][1] = static_cast<int>(Powerup::Plus5Move);
    b.blocks[1][1] = IBlockType::Crow;
    b.SetChip(1, 1, r.type, r.id);
    EXPECT_EQ(b.chips[1][1], r.chip) << static_cast<int>(r.type);
    EXPECT_EQ(b.powerUps[1][1], static_cast<int>(r.p)) << static_cast<int>(r.type);
    EXPECT_EQ(b.blocks[1][1], IBlockType::None);
  }
  // A jail holds a piece, so it is the exception to the rule above that placing a piece removes
  // the block.
  MapBoardData jail;
  jail.SetBlock(0, 0, IBlockType::ChocolateJail);
  jail.SetChip(0, 0, ChipType::SimpleChip, 2);
  EXPECT_EQ(jail.blocks[0][0], IBlockType::ChocolateJail);
}

TEST(MapDataMutators, RailsRescueAndGenerators) {
  MapBoardData b;
  b.SetRailNextPosition(1, 1, 2, 1);
  // A cell has one next position: the second call replaces the first.
  b.SetRailNextPosition(1, 1, 1, 2);
  b.railImage[1][1] = 4;
  EXPECT_EQ(*b.dicRailNextPosition.get({1, 1}), BoardPosition(1, 2));
  // Removing a rail must clear the flag, the image and the next position together.
  b.RemoveRail(1, 1);
  EXPECT_FALSE(b.rail[1][1]);
  EXPECT_EQ(b.railImage[1][1], 0);
  EXPECT_TRUE(b.dicRailNextPosition.empty());

  b.SetRescueBear(0, 8, 2, 4);
  EXPECT_EQ(b.rescueGinerManSize[0][8], RescueGingerManSize::Size2x4);
  // 3 by 3 is no known size. It also wipes the valid size set before, so nothing old stays in the
  // cell.
  b.SetRescueBear(0, 8, 3, 3);
  EXPECT_EQ(b.rescueGinerManSize[0][8], RescueGingerManSize::Null);
  b.SetRescueBear(1, 8, 1, 2);
  b.RemoveRescueBear(1, 8);
  EXPECT_EQ(b.rescueGinerManSize[1][8], RescueGingerManSize::Null);

  // Setting a drop adds the generator if it is not there yet, so no AddGeneratorDropList is needed
  // first.
  b.SetGeneratorDropBlock({3, 8}, 2, "N4V");
  EXPECT_EQ(b.dicGeneratorDropBlock.get({3, 8})->dropBlocks[2], MapDataDropBlock(ChipType::VBomb, 4));
  EXPECT_EQ(b.dicGeneratorDropBlock.get({3, 8})->generatorParseX, 3);
  b.AddGeneratorDropList({3, 8});  // already there: kept as it is
  EXPECT_FALSE(b.dicGeneratorDropBlock.get({3, 8})->IsAllRandomValue());
  // Writing "0" over the only fixed entry makes the whole list random again, but the generator
  // itself stays until it is removed.
  b.SetGeneratorDropBlock({3, 8}, 2, "0");
  EXPECT_TRUE(b.dicGeneratorDropBlock.get({3, 8})->IsAllRandomValue());
  b.RemoveGeneratorDropList({3, 8});
  EXPECT_TRUE(b.dicGeneratorDropBlock.empty());
  // 18 is the place of "N1B" in the table of special drop names; index and token have to agree.
  b.SetGeneratorSpecialDropBlock({5, 8}, 18, "N1B", 20);
  EXPECT_EQ(b.dicGeneratorSpecialDropBlock.get({5, 8})->dropBlocks[18],
            MapDataDropProbBlock(ChipType::SimpleBomb, 1, 20));
  b.RemoveGeneratorSpecialDropList({5, 8});
  EXPECT_TRUE(b.dicGeneratorSpecialDropBlock.empty());
}

TEST(MapDataPlay, InitForGamePlayPreparesListsAndSections) {
  MapData level;
  level.target = GoalTarget::BringDown;
  level.dropBringDownProb = {1, 0, 2};
  MapBoardData& b = level.CurrentMapBoardData();
  // Weights become repeated entries: colour 1 has weight 2 and colour 4 weight 1, which gives {1,
  // 1, 4} and two colours in play. The level's weights {1, 0, 2} turn into {0, 2, 2} in the same
  // way.
  b.dropBlockProb = {0, 2, 0, 0, 1, 0};
  b.AddMovingSlot(0, 8, MovingDirection::Right, 1, 1, 1);
  // Marks left over from an earlier game, which the start of play must clear.
  b.listMovingSlot[0].isMoveReverse = true;
  b.listMovingSlot[0].isTrigger = true;
  // The level is passed along because its own bring-down list is filled in the same call.
  b.InitForGamePlay(&level);
  EXPECT_EQ(b.chipCount, 2);
  EXPECT_EQ(b.dropRandomChipColor, (std::vector<int>{1, 1, 4}));
  EXPECT_EQ(level.dropRandomBringDown, (std::vector<int>{0, 2, 2}));
  EXPECT_FALSE(b.listMovingSlot[0].isMoveReverse);
  EXPECT_FALSE(b.listMovingSlot[0].isTrigger);
  // GetRandomChip takes no random source here, so the global one is seeded to make the draws
  // repeatable.
  engine::Random::Global().Seed(3);
  for (int i = 0; i < 20; ++i) {
    int c = b.GetRandomChip();
    EXPECT_TRUE(c == 1 || c == 4);
    // With colour 1 left out, 4 is the only colour that remains, so the result is certain despite
    // the random draw.
    EXPECT_EQ(b.GetRandomChipExceptOneColor(1), 4);
  }
}

}  // namespace
