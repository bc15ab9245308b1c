// The board's own turn after a move: the rail shift the controller performs, and the order in
// which every obstacle kind gets its step (real crows, pastry bags and slime on level text).
#include <string>
#include <vector>

#include "board/chip.h"
#include "board/slot.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"
#include "pieces/block_interface.h"
#include "pieces/chocolate_jail.h"
#include "pieces/green_slime.h"
#include "tests/pieces/pieces_fixture.h"

namespace {

using namespace oak;
using oaktest::BoardRows;
using oaktest::BoardText;
using oaktest::LevelText;

// A block that only writes down that it was switched on.
class RecordingBlock : public BlockInterface {
 public:
  static inline std::vector<std::string>* log = nullptr;
  std::string name;
  void ActiveNumberChocolate(int inOrder) override { log->push_back(name + ".active" + std::to_string(inOrder)); }
};

class BoardTurn : public oaktest::PiecesTest {
 protected:
  void SetUp() override {
    PiecesTest::SetUp();
    RecordingBlock::log = &calls;
  }
  void TearDown() override {
    RecordingBlock::log = nullptr;
    PiecesTest::TearDown();
  }
  engine::Ref<BlockInterface> Recorder(const std::string& name) {
    RecordingBlock* b = engine::GameObject::Create(name)->Add<RecordingBlock>();
    b->name = name;
    return engine::Ref<BlockInterface>(b);
  }
  // Runs one task of the controller to its end; false when it did not end in time.
  bool Run(engine::Task<> t, double maxSeconds = 10) {
    engine::TaskHandle h = gm->StartTask(std::move(t));
    return RunUntil([&] { return !h.IsRunning(); }, maxSeconds);
  }
  template <class T>
  int CountBlocks() {
    int n = 0;
    for (int x = 0; x < bm->boardData->width; ++x)
      for (int y = 0; y < bm->boardData->height; ++y)
        if (Slot* s = At(x, y)) n += engine::ComponentAs<T>(s->GetBlock()) ? 1 : 0;
    return n;
  }
  int CountLog(const std::string& text) const {
    int n = 0;
    for (const std::string& l : LogLines())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> calls;
};

void MakeTrack(MapBoardData& d, const std::vector<BoardPosition>& cells, int entranceImage = 0) {
  for (size_t i = 0; i < cells.size(); ++i) {
    d.rail[cells[i].x][cells[i].y] = true;
    d.dicRailNextPosition.set(cells[i], cells[(i + 1) % cells.size()]);
  }
  d.railImage[cells[0].x][cells[0].y] = entranceImage;
}

TEST_F(BoardTurn, TwoCellTrackSwapsItsContentsAndTheBlockFollows) {
  Build(LevelText{BoardRows({"N1 N2 N3", "N4 O2.1 N5"})}, [](MapBoardData& d) { MakeTrack(d, {{0, 0}, {1, 0}}); });
  ASSERT_TRUE(Settle());
  engine::Ref<Chip> left = ChipAt(0, 0);
  engine::Ref<BlockInterface> crunky = At(1, 0)->GetBlock();
  ASSERT_TRUE(left);
  ASSERT_TRUE(crunky);
  gm->life.isPlaying = true;
  engine::TaskHandle h = gm->StartTask(gm->DoMoveRailBoard());
  RunFrames(10);
  EXPECT_EQ(gm->busy.animate, 1) << "the shift holds one animate unit";
  EXPECT_TRUE(gm->life.isLockDrop);
  EXPECT_FALSE(gm->life.isPlaying);
  ASSERT_TRUE(RunUntil([&] { return !h.IsRunning(); }));
  EXPECT_EQ(At(1, 0)->GetChip(), left.Get());
  EXPECT_EQ(At(0, 0)->GetBlock(), crunky.Get());
  EXPECT_EQ(crunky->slot.Get(), At(0, 0)) << "the block's own cell follows it";
  EXPECT_EQ(bm->boardData->blocks[0][0], IBlockType::Crunky_HP1);
  EXPECT_EQ(bm->boardData->blocks[1][0], IBlockType::None);
  EXPECT_EQ(gm->busy.animate, 0);
  EXPECT_FALSE(gm->life.isLockDrop);
  EXPECT_TRUE(gm->life.isPlaying);
  EXPECT_NEAR(left->transform()->position().x, At(1, 0)->transform()->position().x, 0.5f);
}

// A loop of four cells in a row whose end jumps back to its entrance: everything passes one
// on, and the entering piece slides in from one cell outside the entrance (picture 1: left).
TEST_F(BoardTurn, AJumpingTrackSlidesTheEntrantInFromOutside) {
  Build(LevelText{BoardRows({"N1 N2 N3 N4 N5"})}, [](MapBoardData& d) {
    MakeTrack(d, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 1);
  });
  ASSERT_EQ(bm->listRailStartSlot.size(), 1u);
  std::vector<engine::Ref<Chip>> before;
  for (int x = 1; x <= 4; ++x) before.emplace_back(ChipAt(x, 0));
  engine::TaskHandle h = gm->StartTask(gm->DoMoveRailBoard());
  ASSERT_TRUE(RunUntil([&] { return gm->busy.animate == 1; }));
  RunFrames(1);
  // The piece from (4, 0) starts its slide left of (1, 0), at (0, 0)'s place.
  const float entrantX = before[3]->transform()->position().x;
  EXPECT_LT(entrantX, At(1, 0)->transform()->position().x - 20);
  ASSERT_TRUE(RunUntil([&] { return !h.IsRunning(); }));
  EXPECT_EQ(At(1, 0)->GetChip(), before[3].Get());
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(At(x, 0)->GetChip(), before[x - 2].Get()) << x;
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

// Rails that would pass their content nowhere or round for ever are left out with a log line;
// the rest of the board plays.
TEST_F(BoardTurn, OpenAndMergingTracksDoNotShift) {
  struct Case {
    const char* name;
    std::vector<BoardPosition> cells;
    BoardPosition lastNext;  // where the last cell leads (not the start)
    const char* log;
  };
  const Case cases[] = {
      {"open", {{0, 0}, {1, 0}, {2, 0}}, {-1, -1}, "ends without a next cell"},
      {"merging", {{0, 0}, {1, 0}, {2, 0}}, {1, 0}, "joins another track or itself"},
      {"into a missing cell", {{0, 0}, {1, 0}}, {8, 8}, "ends without a next cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int logged = CountLog(c.log);
    Build(LevelText{BoardText({{{8, 8}, "0"}})}, [&](MapBoardData& d) {
      MakeTrack(d, c.cells);
      const BoardPosition last = c.cells.back();
      if (c.lastNext.x < 0)
        d.dicRailNextPosition.erase(last);
      else
        d.dicRailNextPosition.set(last, c.lastNext);
    });
    EXPECT_EQ(CountLog(c.log), logged + 1);
    EXPECT_TRUE(bm->listRailStartSlot.empty());
    EXPECT_FALSE(At(0, 0)->isRailRoad);
    engine::Ref<Chip> first = ChipAt(0, 0);
    EXPECT_TRUE(Run(gm->DoMoveRailBoard()));
    EXPECT_EQ(ChipAt(0, 0), first.Get()) << "nothing moved";
    EXPECT_TRUE(Settle());
  }
}

// A track changed after the build (joined into itself, or opened) does not shift at all.
TEST_F(BoardTurn, AShiftStopsOnATrackBrokenAfterTheBuild) {
  Build(LevelText{BoardRows({"N1 N2 N3"})}, [](MapBoardData& d) { MakeTrack(d, {{0, 0}, {1, 0}, {2, 0}}); });
  ASSERT_EQ(bm->listRailStartSlot.size(), 1u);
  engine::Ref<Chip> first = ChipAt(0, 0);
  At(2, 0)->railNextSlot = At(1, 0);
  EXPECT_EQ(gm->ShiftRailTrack(At(0, 0), 0.1f), 0);
  EXPECT_TRUE(LogContains("does not return to its start"));
  EXPECT_EQ(ChipAt(0, 0), first.Get()) << "nothing lost";
  At(1, 0)->railNextSlot.Reset();  // opened
  EXPECT_EQ(gm->ShiftRailTrack(At(0, 0), 0.1f), 0);
  EXPECT_TRUE(Settle());
  At(1, 0)->railNextSlot = At(2, 0);
  At(2, 0)->railNextSlot = At(0, 0);
  EXPECT_EQ(gm->ShiftRailTrack(At(0, 0), 0.1f), 3) << "closed again: every cell filled once";
}

TEST(RailEntry, OffsetByPicture) {
  const struct {
    int code;
    float dx, dy;
  } table[] = {{2, 1, 0},  {8, 1, 0},  {9, 1, 0},  {1, -1, 0},  {6, -1, 0}, {11, -1, 0}, {3, 0, 1},  {7, 0, 1},
               {10, 0, 1}, {4, 0, -1}, {5, 0, -1}, {12, 0, -1}, {0, 0, 0},  {13, 0, 0},  {16, 0, 0}, {40, 0, 0}};
  for (const auto& c : table) {
    const engine::Vector2 v = GameMain::RailEntryOffset(c.code);
    EXPECT_EQ(v.x, c.dx) << c.code;
    EXPECT_EQ(v.y, c.dy) << c.code;
  }
}

// A 4 x 4 board with a two-cell rail at the bottom left, a crow, a pastry bag that throws every
// turn and a green slime parent; no ready match, none after the crow's hop.
const char* const kTurnBoard[] = {"R:O6.0.1 N3 N0 O9", "N0 N1 O4 N3", "N2 N3 N0 N1", "N0 N1 N2 N3"};

// When each obstacle kind first acted during one run of a turn task (frames from its start; -1
// when it did not act).
struct TurnTimes {
  int rail = -1, crow = -1, bag = -1, slime = -1;
};

// One board turn: rails, crows, pastry bags, green slime, then the event counter.
TEST_F(BoardTurn, ObstaclesActInTheirFixedOrder) {
  struct Case {
    const char* name;
    bool firstMove;
    bool bagsMayShoot;
    bool decided;
    bool rail, crow, bag, slime;
  };
  const Case cases[] = {
      // The start of play: nothing moves and the bags may not throw yet; the slime breeds.
      {"start of play", true, false, false, false, false, false, true},
      {"after a move", false, true, false, true, true, true, true},
      {"decided level", false, true, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(LevelText{BoardRows({kTurnBoard[0], kTurnBoard[1], kTurnBoard[2], kTurnBoard[3]})}, [](MapBoardData& d) {
      MakeTrack(d, {{0, 0}, {1, 0}});
    });
    ASSERT_TRUE(Settle());
    gm->life.isPlaying = true;
    gm->obstacles.canMakeChocolateJail = c.bagsMayShoot;
    gm->life.isGameResult = c.decided;
    engine::Ref<Chip> left = ChipAt(0, 0);
    engine::Ref<BlockInterface> crow = At(2, 2)->GetBlock();
    ASSERT_TRUE(crow);
    const int events = gm->turn.eventCount;
    engine::TaskHandle h = gm->StartTask(gm->waitDynamicBoard(c.firstMove, 0));
    TurnTimes t;
    for (int frame = 0; h.IsRunning() && frame < 600; ++frame) {
      RunFrames(1);
      if (t.rail < 0 && ChipAt(1, 0) == left.Get()) t.rail = frame;
      if (t.crow < 0 && crow && crow->slot.Get() != At(2, 2)) t.crow = frame;
      if (t.bag < 0 && CountBlocks<ChocolateJail>() > 0) t.bag = frame;
      if (t.slime < 0 && CountBlocks<GreenSlimeChild>() > 0) t.slime = frame;
    }
    ASSERT_FALSE(h.IsRunning());
    EXPECT_EQ(t.rail >= 0, c.rail);
    EXPECT_EQ(t.crow >= 0, c.crow);
    EXPECT_EQ(t.bag >= 0, c.bag);
    EXPECT_EQ(t.slime >= 0, c.slime);
    if (c.rail && c.crow && c.bag && c.slime) {
      EXPECT_LT(t.rail, t.crow);
      EXPECT_LT(t.crow, t.bag);
      EXPECT_LT(t.bag, t.slime);
    }
    EXPECT_EQ(gm->turn.eventCount, events + 1) << "the event counter rises even on a decided level";
    EXPECT_TRUE(gm->obstacles.canMakeChocolateJail || c.decided) << "the bags may throw from the next turn";
    EXPECT_EQ(gm->busy.animate, 0);
    gm->life.isGameResult = false;
    ASSERT_TRUE(Settle());
    bm->RemoveBoard();
  }
}

// After a booster the board takes only the rail and crow steps; a crow destroyed before its turn
// is skipped and the other still hops.
TEST_F(BoardTurn, AfterABoosterOnlyRailsAndCrowsMove) {
  Build(LevelText{BoardRows({kTurnBoard[0], "O4 N1 O4 N3", kTurnBoard[2], kTurnBoard[3]})}, [](MapBoardData& d) {
    MakeTrack(d, {{0, 0}, {1, 0}});
  });
  ASSERT_TRUE(Settle());
  gm->obstacles.canMakeChocolateJail = true;
  engine::Ref<BlockInterface> gone = At(0, 2)->GetBlock();
  engine::Ref<BlockInterface> crow = At(2, 2)->GetBlock();
  ASSERT_TRUE(gone);
  ASSERT_TRUE(crow);
  engine::GameObject::Destroy(gone->gameObject());
  RunFrames(1);
  engine::Ref<Chip> left = ChipAt(0, 0);
  const int events = gm->turn.eventCount;
  ASSERT_TRUE(Run(gm->waitDynamicBoardCommon(false)));
  EXPECT_FALSE(gone);
  ASSERT_TRUE(crow);
  EXPECT_NE(crow->slot.Get(), At(2, 2)) << "the crow left standing hopped";
  EXPECT_EQ(ChipAt(1, 0), left.Get());
  EXPECT_EQ(CountBlocks<ChocolateJail>(), 0);
  EXPECT_EQ(CountBlocks<GreenSlimeChild>(), 0);
  EXPECT_EQ(gm->turn.eventCount, events);
  EXPECT_EQ(gm->busy.animate, 0);
  EXPECT_FALSE(gm->life.isLockDrop);
}

TEST_F(BoardTurn, NumberChocolateComesAliveInOrder) {
  Build(LevelText{BoardRows({"N1 N2 N3"})});
  gm->ActiveNumberChocolate(1);  // no blocks: nothing happens
  bm->listNumberChocolate = {Recorder("a"), Recorder("b")};
  gm->ActiveNumberChocolate(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.active3", "b.active3"}));
}

}  // namespace

namespace {

using namespace oak;
using oaktest::BoardRows;
using oaktest::LevelText;

class FirstJelly : public oaktest::BoardTest {};

// Swaps and the board's turn wait for the first jelly; a level where it can never land plays on.
TEST_F(FirstJelly, ALevelWhoseFirstJellyCannotStartStillPlays) {
  struct Case {
    const char* name;
    std::string board;
    bool rail;
  };
  const Case cases[] = {
      {"no first tile", BoardRows({"N1 N2 N3", "N4 N5 N6"}), false},
      {"first tile only on a rail", BoardRows({"N1 N2 N3", "N4:J N5 N6"}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelText lt{c.board};
    lt.goal = GoalTarget::Jelly;
    lt.collect = "J:5";
    Build(lt, [&](MapBoardData& d) {
      if (!c.rail) return;
      d.rail[0][0] = d.rail[1][0] = true;
      d.dicRailNextPosition.set(BoardPosition(0, 0), BoardPosition(1, 0));
      d.dicRailNextPosition.set(BoardPosition(1, 0), BoardPosition(0, 0));
    });
    ASSERT_FALSE(Slot::isFirstJellyComplete);
    bm->GenerateJellyFirst();
    EXPECT_TRUE(Slot::isFirstJellyComplete);
    EXPECT_TRUE(LogContains("without a first jelly tile"));
  }
}

TEST_F(FirstJelly, TheTurnWaitsForTheFirstJellyOnlySoLong) {
  LevelText lt{BoardRows({"N1 N2 N3", "N4:J N5 N6"})};
  lt.goal = GoalTarget::Jelly;
  lt.collect = "J:5";
  Build(lt);
  bm->GenerateJellyFirst();
  EXPECT_FALSE(Slot::isFirstJellyComplete) << "its flight is under way";
  // The flight is lost before it lands (its cell's tasks end).
  At(0, 0)->StopAllTasks();
  engine::TaskHandle h = gm->StartTask(gm->waitDynamicBoard(false, 0));
  EXPECT_TRUE(RunUntil([&] { return !h.IsRunning(); }, 8));
  EXPECT_TRUE(LogContains("first jelly never landed"));
}

}  // namespace
