// Moving and rotating board sections: the step pairing, the quarter turn, and the walls and
// grids that follow the cells.
#include <map>
#include <string>
#include <vector>

#include "board/wall.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"
#include "tests/board/board_fixture.h"

namespace {

using namespace oak;
using oaktest::BoardText;
using oaktest::LevelText;

// A 5 x 5 board on columns and rows 2 to 6 that has no three in a line before or after a
// quarter turn of its middle 3 x 3 either way; `parts` adds cell parts (walls).
std::string FiveByFive(const std::map<std::pair<int, int>, std::string>& parts) {
  const char* rows[5][5] = {{"N3", "N1", "N5", "N5", "N2"},
                            {"N2", "N5", "N3", "N4", "N6"},
                            {"N5", "N6", "N4", "N6", "N4"},
                            {"N5", "N4", "N1", "N2", "N4"},
                            {"N2", "N5", "N5", "N2", "N5"}};
  std::map<std::pair<int, int>, std::string> cells;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      const std::pair<int, int> at{2 + c, 6 - r};
      cells[at] = rows[r][c];
      if (auto it = parts.find(at); it != parts.end()) cells[at] += it->second;
    }
  }
  return BoardText(cells, "0");
}

class Sections : public oaktest::BoardTest {
 protected:
  bool Turn(const MapDataRotationSlot& r) {
    engine::TaskHandle h = gm->StartTask(gm->DoRotationBoardEachBoard(r, true));
    return RunUntil([&] { return !h.IsRunning(); }, 5);
  }
};

TEST(MovingPath, LeadingEdgeFirst) {
  MapDataMovingSlot m(1, 5, 2, 5, 2, 1);
  std::vector<GameMain::FromToCoordinate> p = GameMain::GetMovingPathEachSlot(m);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ((std::vector<int>{p[0].FromX, p[0].FromY, p[0].ToX, p[0].ToY}), (std::vector<int>{2, 5, 3, 5}));
  EXPECT_EQ((std::vector<int>{p[1].FromX, p[1].FromY, p[1].ToX, p[1].ToY}), (std::vector<int>{1, 5, 2, 5}));
  // Back again, and a block moving down: its bottom row first.
  m.isMoveReverse = true;
  p = GameMain::GetMovingPathEachSlot(m);
  EXPECT_EQ(p[0].FromX, 2);
  EXPECT_EQ(p[0].ToX, 1);
  MapDataMovingSlot down(3, 6, 3, 4, 1, 2);
  p = GameMain::GetMovingPathEachSlot(down);
  EXPECT_EQ(p[0].FromY, 5);
  EXPECT_EQ(p[0].ToY, 3);
  EXPECT_EQ(p[1].FromY, 6);
}

TEST_F(Sections, AQuarterTurnMovesCellsPiecesAndWalls) {
  struct Case {
    bool clockwise;
    int toX, toY;  // where the upper-left cell (3, 5) ends
  };
  for (const Case c : {Case{true, 5, 5}, Case{false, 3, 3}}) {
    SCOPED_TRACE(c.clockwise ? "clockwise" : "counter-clockwise");
    // A wall on top of (3, 5) and one on the right of (3, 4).
    Build(LevelText{FiveByFive({{{3, 5}, ":WH"}, {{3, 4}, ":WV"}})});
    ASSERT_TRUE(Settle());
    engine::Ref<Slot> ul = At(3, 5);
    engine::Ref<Chip> ulPiece = ChipAt(3, 5);
    const int code = bm->boardData->chips[3][5];
    MapDataRotationSlot r(false, 4, 4, 3, c.clockwise);
    ASSERT_TRUE(Turn(r));
    EXPECT_EQ(At(c.toX, c.toY), ul.Get());
    EXPECT_EQ(ul->x, c.toX);
    EXPECT_EQ(ChipAt(c.toX, c.toY), ulPiece.Get());
    EXPECT_EQ(bm->boardData->chips[c.toX][c.toY], code);
    EXPECT_NEAR(ulPiece->transform()->eulerAngles().z, 0, 0.5f) << "the piece stays upright";
    EXPECT_NEAR(ul->transform()->position().x, bm->GetSlotPosition(c.toX, c.toY).x, 0.01f);
    EXPECT_EQ(gm->busy.animate, 0);
    EXPECT_TRUE(gm->life.isPlaying);
    // The wall that stood on top of (3, 5) now stands on the edge that turned there.
    ASSERT_EQ(bm->listWall.size(), 2u);
    const Wall* top = nullptr;
    for (auto& w : bm->listWall)
      if (w->transform()->parent() == ul->transform()) top = w.Get();
    ASSERT_NE(top, nullptr);
    if (c.clockwise) {
      // Top of the upper-left became the right edge of the upper-right.
      EXPECT_FALSE(top->h);
      EXPECT_EQ(top->x, 5);
      EXPECT_EQ(top->y, 5);
    } else {
      // Top of the upper-left became the left edge of the lower-left: the wall is on the right
      // of (2, 3).
      EXPECT_FALSE(top->h);
      EXPECT_EQ(top->x, 2);
      EXPECT_EQ(top->y, 3);
    }
    EXPECT_FALSE(bm->boardData->wallsH[3][5]) << "the grid forgets where the wall was";
    EXPECT_TRUE(Settle());
    EXPECT_EQ(PiecesOutsideCells(), 0);
  }
}

// The vertical wall between (3, 4) and (4, 4) turns into a horizontal one between (4, 4) and
// (4, 5) on a clockwise turn; the neighbours across it are cut at the new place.
TEST_F(Sections, WallLinksFollowTheTurn) {
  Build(LevelText{FiveByFive({{{3, 4}, ":WV"}})});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(At(3, 4)->NearSlot(Side::Right), nullptr);
  ASSERT_TRUE(Turn(MapDataRotationSlot(false, 4, 4, 3, true)));
  ASSERT_EQ(bm->listWall.size(), 1u);
  const Wall* w = bm->listWall[0].Get();
  EXPECT_TRUE(w->h);
  EXPECT_EQ(w->x, 4);
  EXPECT_EQ(w->y, 4);
  EXPECT_TRUE(bm->boardData->wallsH[4][4]);
  EXPECT_FALSE(bm->boardData->wallsV[3][4]);
  EXPECT_EQ(At(4, 4)->NearSlot(Side::Top), nullptr) << "cut at its new place";
  EXPECT_NE(At(3, 4)->NearSlot(Side::Right), nullptr) << "and no longer at its old one";
}

TEST_F(Sections, AnUnarmedSectionDoesNotTurnAndHoldsNothing) {
  Build(LevelText{BoardText({})});
  ASSERT_TRUE(Settle());
  engine::Ref<Slot> s = At(3, 5);
  MapDataRotationSlot r(false, 4, 4, 3, true);
  engine::TaskHandle h = gm->StartTask(gm->DoRotationBoardEachBoard(r, false));
  RunFrames(2);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(At(3, 5), s.Get());
  EXPECT_EQ(gm->busy.animate, 0);
}

}  // namespace
