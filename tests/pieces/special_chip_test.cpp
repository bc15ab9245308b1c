// The special pieces fired by a crush, on boards written as level text: the cells each clears,
// the colour it aims at, what counts toward a colour goal, and that every busy counter is back
// at 0 on an idle board afterwards.
#include <gtest/gtest.h>

#include <set>

#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/block_interface.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/chip2x2.h"
#include "pieces/simple_chip.h"
#include "tests/pieces/cell_sets.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardText;
using oaktest::Cells;
using oaktest::Column;
using oaktest::Row;

class Specials : public oaktest::PiecesTest {
 protected:
  // A full 9 x 9 board; generators on the top row refill it.
  std::string FullBoard(std::map<std::pair<int, int>, std::string> cells = {}) {
    for (int x = 0; x < 9; ++x)
      if (!cells.count({x, 8})) cells[{x, 8}] = "R:G";
    return BoardText(cells);
  }
  // Crushes (x, y) with falling locked, runs until the work is done and gives the cells left
  // without a piece; then unlocks, settles and checks the board is idle and clean.
  Cells CrushAndCollect(int x, int y, int fromCrushId = -1, double seconds = 3) {
    gm->life.isLockDrop = true;
    bm->SlotCrush(x, y, false, ScoreType::Match3, true, 0, fromCrushId, Side::Null, false, -1, false);
    RunUntil([this] { return gm->CanIWait() && gm->busy.dropLockCount == 0; }, seconds);
    Cells empty;
    for (int cx = 0; cx < 9; ++cx)
      for (int cy = 0; cy < 9; ++cy)
        if (At(cx, cy) && !ChipAt(cx, cy)) empty.insert({cx, cy});
    gm->life.isLockDrop = false;
    EXPECT_TRUE(Settle()) << Picture();
    ExpectAllCountersZero("after the effect");
    EXPECT_EQ(PiecesOutsideCells(), 0);
    return empty;
  }
};

TEST_F(Specials, EachSpecialClearsItsPattern) {
  struct Case {
    const char* token;
    int x, y;
    ChipType kind;
    Cells cleared;
  };
  const Case cases[] = {
      {"N1B", 4, 4, ChipType::SimpleBomb, oaktest::Area(4, 4)},
      {"N2B", 0, 0, ChipType::SimpleBomb, oaktest::Area(0, 0)},  // only the in-board part
      {"N3B", 8, 7, ChipType::SimpleBomb, oaktest::Area(8, 7)},
      {"N1H", 4, 4, ChipType::HBomb, Row(4)},
      {"N4H", 0, 2, ChipType::HBomb, Row(2)},
      {"N5V", 3, 4, ChipType::VBomb, Column(3)},
      {"N6V", 8, 0, ChipType::VBomb, Column(8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    Build(FullBoard({{{c.x, c.y}, c.token}}));
    ASSERT_TRUE(Settle());
    Chip* special = ChipAt(c.x, c.y);
    ASSERT_NE(special, nullptr);
    ASSERT_EQ(special->chipType, c.kind);
    EXPECT_EQ(CrushAndCollect(c.x, c.y), c.cleared);
    bm->RemoveBoard();
  }
}

TEST_F(Specials, ALineBombSweepTakesOneStepPerCellAfterItsStart) {
  Build(FullBoard({{{0, 4}, "N1H"}}));
  ASSERT_TRUE(Settle());
  gm->life.isLockDrop = true;
  bm->SlotCrush(0, 4, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
  auto hit = [this](int x, int y) {
    Chip* c = ChipAt(x, y);
    return !c || c->destroing;
  };
  RunFrames(5, 1.0 / 30);  // within the 0.2 s start delay: nothing swept yet
  EXPECT_FALSE(hit(1, 4));
  RunFrames(12, 0.01);  // past the start and 2 steps of 0.04 s
  EXPECT_TRUE(hit(1, 4));
  EXPECT_FALSE(hit(8, 4)) << "8 steps from the edge, the far end comes last";
  RunFrames(30, 0.01);
  EXPECT_TRUE(hit(8, 4));
  gm->life.isLockDrop = false;
  ASSERT_TRUE(Settle());
  ExpectAllCountersZero("after the sweep");
}

TEST_F(Specials, ALineBombHitAlongItsAxisFiresAcross) {
  // A horizontal bomb reached by a crush rolling right turns vertical and clears its column.
  Build(FullBoard({{{5, 3}, "N2H"}}));
  ASSERT_TRUE(Settle());
  gm->life.isLockDrop = true;
  bm->SlotCrush(5, 3, false, ScoreType::Match3, true, 0, -1, Side::Right, false, -1, false);
  RunUntil([this] { return gm->CanIWait() && gm->busy.dropLockCount == 0; }, 3);
  for (int y = 0; y < 9; ++y) EXPECT_EQ(ChipAt(5, y), nullptr) << y;
  EXPECT_NE(ChipAt(4, 3), nullptr);
  gm->life.isLockDrop = false;
  ASSERT_TRUE(Settle());
}

TEST_F(Specials, ARainbowClearsTheCrushersColourOrTheMostFrequentOne) {
  // Columns of colours 0..2 (ids), so counts are known: colour 0 has 3 columns.
  std::map<std::pair<int, int>, std::string> cells;
  const char* col[9] = {"N1", "N1", "N2", "N1", "N2", "N3", "N2", "N3", "N3"};
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) cells[{x, y}] = std::string(col[x]) + (y == 8 ? ":G" : "");
  cells[{4, 4}] = "N0W";
  for (int target : {1, -1}) {
    SCOPED_TRACE(target);
    Build(BoardText(cells));
    ASSERT_TRUE(Settle(3)) << Picture();
    ASSERT_EQ(ChipAt(4, 4)->chipType, ChipType::RainbowBomb);
    const int colour = target >= 0 ? target : ColourAt(0, 0);  // ties resolve to the lower colour
    Cells expected{{4, 4}};
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (ColourAt(x, y) == colour) expected.insert({x, y});
    gm->goals.countOfEachTargetCount[colour] = gm->goals.countOfEachTargetCountPreValue[colour] = 200;
    EXPECT_EQ(CrushAndCollect(4, 4, target, 6), expected);
    // Only the pieces of the colour count; neither the rainbow nor its effect does.
    EXPECT_EQ(200 - gm->goals.countOfEachTargetCount[colour], static_cast<int>(expected.size()) - 1);
    bm->RemoveBoard();
  }
}

TEST_F(Specials, AnEffectIsNeverItsOwnTargetNorAColourPiece) {
  Build(FullBoard({{{4, 4}, "N0W"}}));
  ASSERT_TRUE(Settle());
  gm->life.isLockDrop = true;
  bm->SlotCrush(4, 4, false, ScoreType::Match3, true, 0, 2, Side::Null, false, -1, false);
  Chip* effect = ChipAt(4, 4);
  ASSERT_NE(dynamic_cast<BombMixEffect*>(effect), nullptr);
  EXPECT_EQ(effect->id, -1);
  // A crush reaching the effect's cell passes over it.
  bm->SlotCrush(4, 4, false, ScoreType::Match3, true, 0, 2, Side::Null, false, -1, false);
  EXPECT_FALSE(effect->destroing);
  EXPECT_EQ(ChipAt(4, 4), effect);
  EXPECT_FALSE(gm->CanIWait()) << "the board is busy while the rainbow throws";
  // Nor is it a flight's target: once every other cell is reserved, none is left.
  std::vector<Slot*> reserved;
  while (Slot* s = Chip2x2::TargetSlot(false)) {
    ASSERT_NE(s, At(4, 4)) << "the effect's cell chosen as a target";
    reserved.push_back(s);
  }
  EXPECT_GE(reserved.size(), 70u);
  for (Slot* s : reserved) s->_isTargeting = false;
  gm->life.isLockDrop = false;
  ASSERT_TRUE(Settle(6));
  ExpectAllCountersZero("after the rainbow");
}

TEST_F(Specials, TheBoardStaysBusyUntilTheLastThrowLands) {
  // A far throw takes 1.3 s, longer than the effect's closing wait: the board must not read as
  // idle before it lands.
  std::map<std::pair<int, int>, std::string> cells;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) cells[{x, y}] = std::string((x + y) % 2 ? "N2" : "N3") + (y == 8 ? ":G" : "");
  cells[{0, 0}] = "N0W";
  cells[{8, 8}] = "N1:G";  // the only piece of colour 0, far away
  Build(BoardText(cells));
  ASSERT_TRUE(Settle(3));
  engine::Ref<Chip> far = ChipAt(8, 8);
  bm->SlotCrush(0, 0, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  bool idleBeforeLanding = false;
  for (int i = 0; i < 200 && far && far->gameObject()->activeSelf() && !far->destroing; ++i) {
    RunFrames(1, 0.01);
    if (gm->CanIWait()) idleBeforeLanding = true;
  }
  EXPECT_TRUE(far->destroing || !far->gameObject()->activeSelf()) << "the far piece was crushed";
  EXPECT_FALSE(idleBeforeLanding);
  ASSERT_TRUE(Settle(6));
  ExpectAllCountersZero("after the rainbow");
}

TEST_F(Specials, AChameleonTakesAnotherColourAtTheEndOfTheTurn) {
  Build(FullBoard({{{2, 2}, "N3R"}}));
  ASSERT_TRUE(Settle());
  auto* cham = dynamic_cast<SimpleChip*>(ChipAt(2, 2));
  ASSERT_NE(cham, nullptr);
  ASSERT_EQ(cham->subType, SimpleChipSubType::Chameleon);
  ASSERT_NE(cham->ObjChameleonIdle.Get(), nullptr) << "it wears its idle effect";
  const int before = cham->id;
  cham->DoDynamic();
  EXPECT_EQ(gm->obstacles.chameleonColorChanged, 1);
  EXPECT_FALSE(gm->CanIWait()) << "busy while the colour changes";
  ASSERT_TRUE(Settle(3));
  auto* after = dynamic_cast<SimpleChip*>(ChipAt(2, 2));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->subType, SimpleChipSubType::Chameleon);
  EXPECT_NE(after->id, before);
  EXPECT_NE(after->ObjChameleonIdle.Get(), nullptr);
  ExpectAllCountersZero("after the change");
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

TEST_F(Specials, AChameleonCrushedDuringItsChangeIsNotReplaced) {
  Build(BoardText({{{2, 2}, "N3R"}}, "N1"));
  ASSERT_TRUE(Settle());
  auto* cham = dynamic_cast<SimpleChip*>(ChipAt(2, 2));
  ASSERT_NE(cham, nullptr);
  cham->DoDynamic();
  bm->SlotCrush(2, 2, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
  RunFrames(120, 1.0 / 60);
  int chameleons = 0;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y)
      if (auto* s = dynamic_cast<SimpleChip*>(ChipAt(x, y)); s && s->subType == SimpleChipSubType::Chameleon)
        ++chameleons;
  EXPECT_EQ(chameleons, 0);
  ExpectAllCountersZero("after the crush");
}

TEST_F(Specials, A2x2ChipFliesToAnObstacleAndReleasesItsReservation) {
  Build(FullBoard({{{1, 1}, "N2C"}, {{7, 6}, "O2.2"}}));
  ASSERT_TRUE(Settle());
  auto* box = dynamic_cast<Chip2x2*>(ChipAt(1, 1));
  ASSERT_NE(box, nullptr);
  // Made from level text by a special creation: it holds its target already. The obstacle has a
  // level to spare, so the aim took one off its counter instead of reserving the cell.
  ASSERT_EQ(box->_tartgetSlot.Get(), At(7, 6));
  BlockInterface* block = At(7, 6)->GetBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(At(7, 6)->_isTargeting);
  EXPECT_EQ(block->targetLevel, 1);
  bm->SlotCrush(1, 1, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
  RunFrames(20, 1.0 / 60);
  EXPECT_EQ(gm->busy.homingBlockCount, 1);
  EXPECT_FALSE(gm->CanIWait());
  ASSERT_TRUE(Settle(5)) << Picture();
  ExpectAllCountersZero("after the flight");
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) EXPECT_FALSE(At(x, y)->_isTargeting) << x << "," << y;
  ASSERT_EQ(At(7, 6)->GetBlock(), block) << "one of its two levels left";
  EXPECT_EQ(block->targetLevel, 1) << "the landing brought the counter back in line";
  EXPECT_TRUE(LogLines(engine::LogType::Error).empty());
}

TEST_F(Specials, FlightsAimedAtOneObstacleCountItsLevelsDownBeforeReservingIt) {
  // The only obstacle has three levels: two flights take a level off its counter each, the third
  // reserves it, the fourth goes on to the other lists.
  Build(FullBoard({{{6, 2}, "O2.3"}}));
  ASSERT_TRUE(Settle());
  BlockInterface* block = At(6, 2)->GetBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->targetLevel, 3);
  struct Step {
    int counterAfter;
    bool reserved;
  };
  const Step steps[] = {{2, false}, {1, false}, {1, true}};
  for (const Step& st : steps) {
    EXPECT_EQ(Chip2x2::TargetSlot(false), At(6, 2));
    EXPECT_EQ(block->targetLevel, st.counterAfter);
    EXPECT_EQ(At(6, 2)->_isTargeting, st.reserved);
  }
  Slot* fourth = Chip2x2::TargetSlot(false);
  ASSERT_NE(fourth, nullptr);
  EXPECT_NE(fourth, At(6, 2));
  EXPECT_TRUE(fourth->_isTargeting);
  fourth->_isTargeting = At(6, 2)->_isTargeting = false;
  bm->RemoveBoard();
  RunFrames(1);

  // Of several obstacles the highest is aimed at first, wherever it lies.
  Build(FullBoard({{{1, 7}, "O2.1"}, {{6, 2}, "O2.3"}, {{3, 3}, "O2.2"}}));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Chip2x2::TargetSlot(false), At(6, 2));
}

TEST_F(Specials, AFlightThatPaintsJellyAimsAtUnjelliedCells) {
  // Jelly level: every cell jellied but an obstacle at (1,1), a plain cell at (1,0), and in the
  // second board a bring-down chip.
  oaktest::LevelText spec(oaktest::BoardRows({"N1:J N2:J N3:J O2.1:J", "N2:J O2.1 N1:J N2:J", "N3:J N1 N2:J N3:J"}));
  spec.goal = GoalTarget::Jelly;
  Build(spec);
  bm->GenerateJellyFirst();  // the level start lays the board's first jelly
  RunFrames(70);             // and shows it after a second
  ASSERT_TRUE(Settle(3));
  ASSERT_TRUE(At(0, 0)->IsPaintedJelly);
  ASSERT_FALSE(At(1, 1)->IsPaintedJelly);
  // Jelly counts as there once it shows: a cell whose paint is still on its way is a target.
  At(1, 0)->PaintJelly(false);
  ASSERT_TRUE(At(1, 0)->IsPaintedJelly);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Chip2x2::TargetSlot(true), At(1, 1));
    EXPECT_EQ(Chip2x2::TargetSlot(true), At(1, 0));
    At(1, 1)->_isTargeting = At(1, 0)->_isTargeting = false;
  }
  RunFrames(90);
  ASSERT_TRUE(Settle(3));
  At(1, 0)->IsPaintedJelly = false;  // the same cell without its paint again, for the cases below
  At(1, 0)->JellyLayer->SetEnabled(false);
  // First the obstacle without jelly (not the jellied one at (3,2)), reserved as its one level
  // has none to spare; then the plain cell without jelly; then any plain piece.
  EXPECT_EQ(Chip2x2::TargetSlot(true), At(1, 1));
  EXPECT_TRUE(At(1, 1)->_isTargeting);
  EXPECT_EQ(Chip2x2::TargetSlot(true), At(1, 0));
  EXPECT_TRUE(At(1, 0)->_isTargeting);
  Slot* last = Chip2x2::TargetSlot(true);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->IsPaintedJelly && last->GetChip() && !last->GetBlock()) << last->x << "," << last->y;
  bm->RemoveBoard();
  RunFrames(1);

  // Without an obstacle to paint, the bring-down chip's own cell (without jelly paint, the cell
  // below it).
  oaktest::LevelText down(oaktest::BoardRows({"N1:J N0D:J N3:J", "N2:J N1:J N2:J", "N3:J N2:J N1:J"}));
  down.goal = GoalTarget::Jelly;
  Build(down);
  bm->GenerateJellyFirst();
  RunFrames(70);
  ASSERT_TRUE(Settle(3));
  ASSERT_EQ(ChipAt(1, 2)->chipType, ChipType::BringDown);
  EXPECT_EQ(Chip2x2::TargetSlot(false), At(1, 1));
  At(1, 1)->_isTargeting = false;
  EXPECT_EQ(Chip2x2::TargetSlot(true), At(1, 2));
}

TEST_F(Specials, AFlightWithNoTargetEndsAtOnce) {
  // Two cells, both special: no cell qualifies as a target.
  Build(oaktest::BoardRows({"N1B N2B"}));
  ASSERT_TRUE(Settle(2));
  bool called = false;
  Slot* got = At(0, 0);
  Chip2x2::HoveringChip(
      At(0, 0), 0, Powerup::None,
      [&](Slot* s) {
        called = true;
        got = s;
      },
      nullptr);
  EXPECT_TRUE(called);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(gm->busy.homingBlockCount, 0);
}

}  // namespace
