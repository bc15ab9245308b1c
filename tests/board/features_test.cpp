// The board features laid out after the blocks, on boards written as level text: yarn lines
// between cloth buttons (and the lines that lead nowhere) and the road gates.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "pieces/yarn.h"
#include "tests/board/board_fixture.h"

namespace {
using namespace oak;

// Builds small boards from level text and checks what the yarn marks and gate settings in the
// level data turn into. The yarn tests look blocks up by cell, then compare the sides that carry a
// picture and the sides linked to a neighbour, since a line has to be both drawn and linked. The
// gate tests extend the same fixture, writing gate coordinates and extra boards into the level
// data before the board is laid. Tests that lay several boards in a row remove the old one before
// building the next.
class BoardFeatures : public oaktest::BoardTest {
 protected:
  // Null where the cell has no yarn block; the tests rely on this to tell a laid line from a mark
  // that was left as a plain cell.
  Yarn* YarnAt(int x, int y) const { return engine::ComponentAs<Yarn>(bm->GetBlock(x, y)); }
  // A side counts only if its entry holds a picture, so a key with an empty value is the same as
  // no key.
  static std::set<Side> Pictures(const Yarn* y) {
    std::set<Side> out;
    for (const auto& [side, pic] : y->dicYarnImg)
      if (pic) out.insert(side);
    return out;
  }
  // The same rule for links: an empty entry is not a neighbour.
  static std::set<Side> Links(const Yarn* y) {
    std::set<Side> out;
    for (const auto& [side, link] : y->dicYarn)
      if (link) out.insert(side);
    return out;
  }
};

// The last row of text is y = 0, so the yarn runs from (0, 0) to (3, 0), and (4, 0) is an unmarked
// cell just past the second button.
TEST_F(BoardFeatures, TwoButtonsThreeCellsApartMakeOneLineDrawnAndLinkedFromBothEnds) {
  Build(oaktest::BoardRows({"N1 N2 N3 N4 N1", "E:YARN.2 E:YARN E:YARN E:YARN.1 N2"}));
  for (int x = 0; x < 4; ++x) {
    SCOPED_TRACE(x);
    Yarn* y = YarnAt(x, 0);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->gameObject()->name(), BoardManager::ObjectName("Yarn_", x, 0));
    EXPECT_EQ(ChipAt(x, 0), nullptr) << "a yarn cell holds no piece";
    EXPECT_FALSE(At(x, 0)->gravity);
    EXPECT_EQ(bm->boardData->blocks[x][0], IBlockType::Yarn);
  }
  // The number after YARN becomes the button level; a bare YARN is thread and reads as level 0.
  EXPECT_EQ(YarnAt(0, 0)->clothButtonLevel, 2);
  EXPECT_EQ(YarnAt(3, 0)->clothButtonLevel, 1);
  EXPECT_EQ(YarnAt(1, 0)->clothButtonLevel, 0);
  EXPECT_EQ(Pictures(YarnAt(0, 0)), std::set<Side>{Side::Right});
  EXPECT_EQ(Pictures(YarnAt(3, 0)), std::set<Side>{Side::Left});
  EXPECT_EQ(Pictures(YarnAt(1, 0)), (std::set<Side>{Side::Right, Side::Left}));
  EXPECT_EQ(Pictures(YarnAt(2, 0)), (std::set<Side>{Side::Right, Side::Left}));
  // Each cell knows its neighbours along the line; the buttons only their own thread.
  EXPECT_EQ(YarnAt(0, 0)->dicYarn[Side::Right].Get(), YarnAt(1, 0));
  EXPECT_EQ(YarnAt(1, 0)->dicYarn[Side::Right].Get(), YarnAt(2, 0));
  EXPECT_EQ(YarnAt(2, 0)->dicYarn[Side::Right].Get(), YarnAt(3, 0));
  EXPECT_EQ(YarnAt(3, 0)->dicYarn[Side::Left].Get(), YarnAt(2, 0));
  EXPECT_EQ(YarnAt(2, 0)->dicYarn[Side::Left].Get(), YarnAt(1, 0));
  EXPECT_EQ(YarnAt(1, 0)->dicYarn[Side::Left].Get(), YarnAt(0, 0));
  EXPECT_EQ(Links(YarnAt(0, 0)), std::set<Side>{Side::Right});
  EXPECT_EQ(Links(YarnAt(3, 0)), std::set<Side>{Side::Left});
  // The button of level 2 shows its level's picture.
  ASSERT_TRUE(YarnAt(0, 0)->dicClothButton.contains(2));
  EXPECT_NE(YarnAt(0, 0)->dicClothButton[2].Get(), nullptr);
  // The line stops at the second button, so the next cell keeps its ordinary piece.
  EXPECT_EQ(YarnAt(4, 0), nullptr);
  EXPECT_NE(ChipAt(4, 0), nullptr);
}

TEST_F(BoardFeatures, YarnThatLeadsNowhereMakesNoLine) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> yarn;   // cells that get a yarn block
    std::vector<std::pair<int, int>> plain;  // yarn-marked cells left as plain cells
  };
  // In the first case the bottom row is a complete line, while (0, 1) and (0, 2) are marked but
  // (0, 3) is not, so the upward run has no button at its far end. In the other cases no run joins
  // two buttons, so even a marked button cell stays plain.
  const Case cases[] = {
      {"a button whose upward yarn ends in a plain cell keeps only its line to the right",
       {"N1 N2 N3", "N3:YARN N4 N1", "N2:YARN N1 N3", "E:YARN.1 E:YARN E:YARN.1"},
       {{0, 0}, {1, 0}, {2, 0}},
       {{0, 1}, {0, 2}}},
      {"yarn running to the board's edge", {"N1:YARN.1 N2:YARN N3:YARN N4:YARN"}, {}, {{0, 0}, {1, 0}, {3, 0}}},
      {"a missing cell breaks the line", {"N1:YARN.1 N2:YARN x N3:YARN N4:YARN.1"}, {}, {{0, 0}, {1, 0}, {4, 0}}},
      {"yarn marks without any button", {"N1:YARN N2:YARN N3:YARN"}, {}, {{0, 0}, {1, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(oaktest::BoardRows(c.rows));
    for (auto [x, y] : c.yarn) EXPECT_NE(YarnAt(x, y), nullptr) << x << "," << y;
    for (auto [x, y] : c.plain) {
      EXPECT_EQ(YarnAt(x, y), nullptr) << x << "," << y;
      EXPECT_TRUE(At(x, y)->gravity) << x << "," << y;
    }
    // Only the first case lays yarn. Its button at (0, 0) must show no trace of the failed upward
    // run, neither a picture nor a link on the top side.
    if (!c.yarn.empty()) {
      Yarn* button = YarnAt(0, 0);
      EXPECT_EQ(Pictures(button), std::set<Side>{Side::Right});
      EXPECT_EQ(Links(button), std::set<Side>{Side::Right});
    }
    // Cells whose marks came to nothing must still behave as ordinary cells, so the board has to
    // come to rest.
    EXPECT_TRUE(Settle(5)) << Picture();
    bm->RemoveBoard();
  }
}

TEST_F(BoardFeatures, ButtonsBesideEachOtherAndCrossingLinesKeepEveryLineApart) {
  // (1, 1) is a button with lines on four sides; its neighbours are buttons one step away,
  // the one above two steps away through a thread.
  Build(oaktest::BoardRows({"N1 E:YARN.1 N3", "N4 E:YARN N2", "E:YARN.2 E:YARN.3 E:YARN.1", "N2 E:YARN.1 N4"}));
  Yarn* centre = YarnAt(1, 1);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->clothButtonLevel, 3);
  const std::set<Side> all{Side::Top, Side::Bottom, Side::Right, Side::Left};
  EXPECT_EQ(Pictures(centre), all);
  EXPECT_EQ(Links(centre), all);
  // Adjacent buttons link straight to each other, with no thread cell between them.
  EXPECT_EQ(centre->dicYarn[Side::Right].Get(), YarnAt(2, 1));
  EXPECT_EQ(YarnAt(2, 1)->dicYarn[Side::Left].Get(), centre);
  // Upward the link goes to the next cell, the thread at (1, 2), and not to the button that ends
  // the line at (1, 3).
  EXPECT_EQ(centre->dicYarn[Side::Top].Get(), YarnAt(1, 2));
  EXPECT_EQ(YarnAt(1, 2)->dicYarn[Side::Top].Get(), YarnAt(1, 3));
  EXPECT_EQ(Pictures(YarnAt(1, 2)), (std::set<Side>{Side::Top, Side::Bottom}));
  // The left button (level 2) has only its thread to the centre.
  EXPECT_EQ(Links(YarnAt(0, 1)), std::set<Side>{Side::Right});
}

// Level 7 in the text is cut to the maximum when the block is laid, so no later code sees a level
// above it.
TEST_F(BoardFeatures, AButtonLevelAboveThreeIsLaidAsThree) {
  Build(oaktest::BoardRows({"E:YARN.7 E:YARN E:YARN.1"}));
  ASSERT_NE(YarnAt(0, 0), nullptr);
  EXPECT_EQ(YarnAt(0, 0)->clothButtonLevel, Yarn::kMaxButtonLevel);
  EXPECT_TRUE(YarnAt(0, 0)->TakesHits());
}

// --- road gates ---

class RoadGates : public BoardFeatures {
 protected:
  // A full board on the road goal with the gates given; `boards` boards in the level.
  void BuildRoad(int ex, int ey, int xx, int xy, int boards) {
    oaktest::LevelText spec(oaktest::BoardText({}));
    spec.goal = GoalTarget::Marigrove;
    // The gates are written into the board data by this callback, so they are in place when the
    // board is laid.
    Build(spec, [&](MapBoardData& d) {
      d.gateEnterX = ex;
      d.gateEnterY = ey;
      d.gateExitX = xx;
      d.gateExitY = xy;
      MapData& level = *MapData::main;
      // Copied after the gates are set, so each added board has the same ones. The copy is also
      // needed because d may refer to an element of the list, and push_back may move the elements.
      const MapBoardData copy = d;
      // Starts at 1 because the level already holds the board being edited: boards = 1 adds
      // nothing, boards = 2 adds one copy.
      for (int i = 1; i < boards; ++i) level.listBoardData.push_back(copy);
    });
  }
  // A missing object gives -1, which keeps it apart from a gate that exists but has no children.
  static int Children(engine::GameObject* go) { return go ? go->transform()->childCount() : -1; }
};

TEST_F(RoadGates, EachGateStandsOutsideItsEdgeTurnedTowardTheBoard) {
  struct Case {
    int gx, gy;
    float turn;
    engine::Vector3 offset;
    Side side;
  };
  // An edge gate stands 68 units out, one full cell, since a cell reaches 34 from its centre. The
  // last case, (4, 4), touches no edge: the gate stays on its cell unturned, and its direction
  // falls back to Right.
  const Case cases[] = {
      {4, 0, 180, {0, -68, 0}, Side::Bottom}, {4, 8, 0, {0, 68, 0}, Side::Top},  {0, 4, 90, {-68, 0, 0}, Side::Left},
      {8, 4, -90, {68, 0, 0}, Side::Right},   {4, 4, 0, {0, 0, 0}, Side::Right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gx << "," << c.gy);
    // The exit gate sits in the opposite corner region: only the enter gate is looked at.
    BuildRoad(c.gx, c.gy, 2, 8, 1);
    engine::GameObject* gate = bm->objMarigroveGateEnter.Get();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->transform()->parent(), bm->slotGroup->transform());
    const engine::Vector3 p = gate->transform()->position(), cell = At(c.gx, c.gy)->transform()->position();
    EXPECT_NEAR(p.x - cell.x, c.offset.x, 1e-3);
    EXPECT_NEAR(p.y - cell.y, c.offset.y, 1e-3);
    // The right-hand gate expects -90, so the angle must come back signed and not wrapped to 270.
    EXPECT_NEAR(gate->transform()->localEulerAngles().z, c.turn, 1e-3);
    EXPECT_EQ(Children(gate), 1) << "the enter gate carries one milk effect";
    EXPECT_EQ(bm->GetGateDirection(c.gx, c.gy), c.side);
    bm->RemoveBoard();
  }
}

TEST_F(RoadGates, ALevelsLastBoardHasNoExitGate) {
  BuildRoad(4, 0, 4, 8, 1);
  // The exit was given as (4, 8), but a level's only board is also its last, so laying it resets
  // the exit to -1 in the board data as well as leaving out the objects.
  EXPECT_EQ(bm->boardData->gateExitX, -1);
  EXPECT_EQ(bm->boardData->gateExitY, -1);
  EXPECT_NE(bm->objMarigroveGateEnter.Get(), nullptr);
  EXPECT_EQ(bm->objMarigroveGateExit.Get(), nullptr);
  EXPECT_EQ(bm->objMarigroveGateExitArrow.Get(), nullptr);
  bm->RemoveBoard();

  // The first of two boards keeps its exit, with the arrow until the milk comes.
  BuildRoad(4, 0, 4, 8, 2);
  engine::GameObject* exit = bm->objMarigroveGateExit.Get();
  ASSERT_NE(exit, nullptr);
  EXPECT_NEAR(exit->transform()->position().y - At(4, 8)->transform()->position().y, 68, 1e-3);
  engine::GameObject* arrow = bm->objMarigroveGateExitArrow.Get();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->transform()->parent(), exit->transform());
  EXPECT_NEAR(arrow->transform()->localEulerAngles().z, 180, 1e-3);
  EXPECT_EQ(Children(exit), 1) << "only the arrow until the milk arrives";
  bm->StartEffectMarigroveGateFillMilk(false);
  // A frame is run before looking, so that the removal of the arrow has taken effect.
  RunFrames(1);
  EXPECT_EQ(bm->objMarigroveGateExitArrow.Get(), nullptr);
  // The count is 1 before and after, so it shows the swap only together with the check that the
  // arrow is gone.
  EXPECT_EQ(Children(exit), 1) << "the arrow gave way to the milk";
}

TEST_F(RoadGates, AGateWithoutACellIsNotPlacedAndGetsNoMilk) {
  oaktest::LevelText spec(oaktest::BoardRows({"N1 N2 N3", "N4 N1 N2"}));
  spec.goal = GoalTarget::Marigrove;
  Build(spec, [](MapBoardData& d) {
    d.gateEnterX = 6;  // no cell there
    d.gateEnterY = 0;
    d.gateExitX = d.gateExitY = -1;
  });
  engine::GameObject* gate = bm->objMarigroveGateEnter.Get();
  // The gate object is made even without a cell; what is skipped is moving it under the cell group
  // and giving it an effect.
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(Children(gate), 0);
  EXPECT_NE(gate->transform()->parent(), bm->slotGroup->transform());
}

}  // namespace
