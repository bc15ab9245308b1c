// Building a board from level text: cells and missing cells, placement, neighbours, walls,
// drop directions, generators, layers and blocks, and level data that must not stop the build.
#include <gtest/gtest.h>

#include "board/board_content.h"
#include "board/slot_for_chip.h"
#include "board/slot_generator.h"
#include "board/slot_gravity.h"
#include "board/slot_teleport.h"
#include "board/wall.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/crunky.h"
#include "pieces/rock_candy.h"
#include "tests/board/board_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardRows;
using oaktest::BoardText;
using oaktest::LevelText;

class Construction : public oaktest::BoardTest {};

TEST_F(Construction, CellsOnlyWhereTheLevelHasThem) {
  Build(BoardText({{{2, 3}, "0"}, {{8, 8}, "0"}, {{4, 4}, "E"}}));
  EXPECT_EQ(At(2, 3), nullptr);
  EXPECT_EQ(At(8, 8), nullptr);
  EXPECT_EQ(At(-1, 0), nullptr);
  EXPECT_EQ(At(9, 0), nullptr);
  EXPECT_EQ(At(0, 9), nullptr);
  ASSERT_NE(At(3, 7), nullptr);
  EXPECT_EQ(At(3, 7)->gameObject()->name(), "Slot_3x7");
  EXPECT_EQ(At(3, 7)->x, 3);
  EXPECT_EQ(At(3, 7)->y, 7);
  EXPECT_EQ(ChipAt(4, 4), nullptr) << "an E cell has no piece";
  EXPECT_EQ(bm->boardData->chips[4][4], -1);
  ASSERT_NE(ChipAt(0, 0), nullptr);
  EXPECT_EQ(ChipAt(0, 0)->gameObject()->name().rfind("Chip_", 0), 0u);
  EXPECT_EQ(bm->boardData->chips[0][0], ChipAt(0, 0)->id);
  // Pieces start on their cell centres; cells are 68 units apart around the root.
  EXPECT_EQ(ChipAt(0, 0)->transform()->localPosition(), engine::Vector3{});
  engine::Vector3 a = bm->GetSlotPosition(0, 0), b = bm->GetSlotPosition(1, 0), c = bm->GetSlotPosition(0, 1);
  EXPECT_FLOAT_EQ(b.x - a.x, 68);
  EXPECT_FLOAT_EQ(c.y - a.y, 68);
  EXPECT_EQ(At(5, 5)->transform()->position(), bm->GetSlotPosition(5, 5));
}

TEST_F(Construction, RootPlacementFollowsTheUsedRowsAndColumns) {
  struct Row {
    const char* what;
    int emptyLeft, emptyRight, emptyBottom, emptyTop;
    engine::Vector3 root;
  };
  const Row rows[] = {
      {"full board", 0, 0, 0, 0, {35, 0, 0}},
      {"two empty columns left, one right", 2, 1, 0, 0, {69, 0, 0}},
      {"one and one", 1, 1, 0, 0, {35, 0, 0}},
      // 7 rows from row 1: 68 * 4.5 - (68 + 68 * 3.5) = 0.
      {"empty bottom and top rows", 0, 0, 1, 1, {35, 0, 0}},
      // 8 rows from row 0: 306 - 272 = 34.
      {"empty top row", 0, 0, 0, 1, {35, 34, 0}},
  };
  for (const Row& r : rows) {
    std::map<std::pair<int, int>, std::string> cells;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (x < r.emptyLeft || x >= 9 - r.emptyRight || y < r.emptyBottom || y >= 9 - r.emptyTop) cells[{x, y}] = "0";
    Build(BoardText(cells));
    EXPECT_EQ(bm->slotGroup->transform()->position(), r.root) << r.what;
  }
}

TEST_F(Construction, NeighboursStopAtEdgesAndMissingCells) {
  Build(BoardText({{{4, 5}, "0"}}));
  Slot* edge = At(0, 4);
  EXPECT_EQ(edge->NearSlot(Side::Left), nullptr);
  EXPECT_EQ(edge->NearSlot(Side::TopLeft), nullptr);
  EXPECT_EQ(edge->NearSlot(Side::BottomLeft), nullptr);
  EXPECT_EQ(edge->NearSlot(Side::Right), At(1, 4));
  EXPECT_EQ(edge->NearSlot(Side::TopRight), At(1, 5));
  Slot* below = At(4, 4);
  EXPECT_EQ(below->NearSlot(Side::Top), nullptr) << "the missing cell reads as none";
  EXPECT_EQ(below->NearSlot(Side::TopLeft), At(3, 5));
  // Initialize runs once.
  below->nearSlot[Slot::Index(Side::Right)].Reset();
  below->Initialize();
  EXPECT_EQ(below->NearSlot(Side::Right), nullptr);
}

// Which of the links around a wall survive: (cell, side, expected neighbour or none).
TEST_F(Construction, WallsCutTheLinksAroundThem) {
  Build(BoardText({{{3, 2}, "R:WH"}, {{5, 5}, "R:WV"}, {{0, 6}, "R:WH"}}));
  struct Link {
    int x, y;
    Side side;
    bool open;
  };
  const Link links[] = {
      // horizontal wall on top of (3, 2)
      {3, 2, Side::Top, false},
      {3, 3, Side::Bottom, false},
      {2, 3, Side::BottomRight, false},
      {4, 3, Side::BottomLeft, false},
      {3, 2, Side::TopLeft, false},
      {3, 2, Side::TopRight, false},
      {3, 2, Side::Left, true},
      {2, 2, Side::TopRight, true},
      {3, 3, Side::BottomLeft, true},
      // vertical wall on the right of (5, 5)
      {5, 5, Side::Right, false},
      {6, 5, Side::Left, false},
      {5, 6, Side::BottomRight, false},
      {5, 4, Side::TopRight, false},
      {6, 5, Side::TopLeft, false},
      {6, 5, Side::BottomLeft, false},
      {5, 5, Side::TopRight, true},
      {5, 5, Side::BottomRight, true},
      {6, 6, Side::BottomLeft, true},
      // horizontal wall in column 0: the up-left step has no cell and is skipped
      {0, 6, Side::Top, false},
      {1, 7, Side::BottomLeft, false},
      {0, 6, Side::Right, true},
  };
  for (const Link& l : links) {
    Slot* n = At(l.x, l.y)->NearSlot(l.side);
    EXPECT_EQ(n != nullptr, l.open) << "(" << l.x << "," << l.y << ") side " << static_cast<int>(l.side);
  }
  EXPECT_TRUE(At(3, 2)->wallMask[Slot::Index(Side::Top)]);
  EXPECT_EQ(bm->listWall.size(), 3u);
  EXPECT_EQ(bm->listWall[0]->gameObject()->name(), "WallV_5x5") << "vertical walls are made first";
}

TEST_F(Construction, WallBesideAMissingCellGoesAndLeavesTheList) {
  Build(BoardText({{{3, 2}, "R:WH"}, {{3, 3}, "0"}, {{6, 6}, "R:WV"}}));
  ASSERT_EQ(bm->listWall.size(), 1u);
  EXPECT_EQ(bm->listWall[0]->gameObject()->name(), "WallV_6x6");
  EXPECT_EQ(At(3, 2)->NearSlot(Side::TopLeft), At(2, 3)) << "a wall that went cuts nothing";
  RunFrames(1);
  bm->RefreshNearSlots();  // walks the list again: nothing stale in it
  EXPECT_EQ(bm->listWall.size(), 1u);
}

TEST_F(Construction, DropDirectionsAndTheDropHead) {
  Build(BoardText(
      {{{2, 2}, "R:DR"}, {{3, 2}, "R:DLL"}, {{4, 2}, "R:DU"}, {{5, 2}, "R:DDL"}, {{6, 5}, "R"}, {{5, 4}, "R:DR"}}));
  Slot* right = At(2, 2);
  EXPECT_EQ(right->GetNearSlotDropDown(), At(3, 2));
  EXPECT_EQ(right->GetNearSlotDropUp(), At(1, 2));
  EXPECT_EQ(right->GetNearSlotDropDownLeft(), At(3, 1));
  EXPECT_EQ(right->GetNearSlotDropDownRight(), At(3, 3));
  EXPECT_EQ(right->GetSideSlotHead(), Side::Left);
  EXPECT_FALSE(right->DropLock());
  EXPECT_EQ(At(3, 2)->GetNearSlotDropDown(), At(2, 2));
  EXPECT_TRUE(At(3, 2)->DropLock());
  EXPECT_EQ(At(4, 2)->GetNearSlotDropDown(), At(4, 3));
  EXPECT_EQ(At(4, 2)->GetNearSlotDropDownLeft(), At(5, 3));
  EXPECT_TRUE(At(5, 2)->DropLock());
  EXPECT_EQ(At(5, 2)->dropDirection, DropDirection::Down);
  // (6, 4): its top neighbour falls down into it, its left neighbour falls right into it; Top wins.
  EXPECT_EQ(At(6, 4)->GetNearSlotDropHead(), At(6, 5));
  // A value outside 0..3 names no neighbour.
  At(1, 1)->SetDropDirection(static_cast<DropDirection>(7));
  EXPECT_EQ(At(1, 1)->GetNearSlotDropDown(), nullptr);
  EXPECT_EQ(At(1, 1)->GetSideSlotHead(), Side::Null);
}

TEST_F(Construction, GeneratorsAndTheirDropTables) {
  LevelText lt;
  lt.board = BoardText({{{0, 8}, "R:G"}, {{1, 8}, "R:G:DR"}, {{2, 8}, "R:GS"}, {{3, 8}, "R:G"}});
  lt.drop = "08=N1:0:0:0:0:0:0,GS|28=N1H-10:N0W-5";
  Build(lt);
  struct Row {
    int x;
    engine::Vector3 offset;
  };
  for (const Row& r : {Row{0, {0, 68, 0}}, Row{1, {-68, 0, 0}}, Row{2, {0, 68, 0}}}) {
    auto* g = At(r.x, 8)->gameObject()->Get<SlotGenerator>();
    ASSERT_NE(g, nullptr) << r.x;
    EXPECT_EQ(g->vCreateOffset, r.offset) << r.x;
    EXPECT_TRUE(At(r.x, 8)->generator);
  }
  EXPECT_EQ(At(4, 8)->gameObject()->Get<SlotGenerator>(), nullptr);
  const MapDataGeneratorSpecialDrop* sd = bm->dicGeneratorSpecialDrop.get(BoardPosition(2, 8));
  ASSERT_NE(sd, nullptr);
  EXPECT_EQ(sd->totalProb, 15);
  EXPECT_TRUE(bm->dicGeneratorDrop.contains(BoardPosition(0, 8)));
}

TEST_F(Construction, LayersAndBlocksFromTheText) {
  LevelText lt;
  lt.goal = GoalTarget::Jelly;
  lt.board = BoardText({{{1, 1}, "R:B2"}, {{2, 1}, "R:B1"}, {{3, 3}, "O2.3"}, {{4, 4}, "N2:O1"}, {{5, 5}, "R:J"}});
  Build(lt);
  ASSERT_NE(At(1, 1)->rockCandy.Get(), nullptr);
  EXPECT_EQ(At(1, 1)->rockCandy->level, 2);
  EXPECT_TRUE(At(2, 1)->IsExistRockCandy());
  EXPECT_FALSE(At(6, 6)->IsExistRockCandy()) << "every cell carries the layer, most at 0";
  EXPECT_NE(At(6, 6)->rockCandy.Get(), nullptr);
  // Jelly levels give every cell a hidden jelly layer and hold swaps until the first jelly lands.
  ASSERT_NE(At(5, 5)->JellyLayer.Get(), nullptr);
  EXPECT_FALSE(At(5, 5)->JellyLayer->enabled());
  EXPECT_FALSE(Slot::isFirstJellyComplete);

  auto* crunky = dynamic_cast<Crunky*>(At(3, 3)->GetBlock());
  ASSERT_NE(crunky, nullptr);
  EXPECT_EQ(crunky->blockType, IBlockType::Crunky_HP3);
  EXPECT_EQ(crunky->level, 3);
  EXPECT_EQ(crunky->gameObject()->name(), "Block_3x3");
  EXPECT_FALSE(At(3, 3)->gravity) << "a block holds its cell still";
  EXPECT_EQ(ChipAt(3, 3), nullptr) << "a replacing block has no piece under it";
  EXPECT_EQ(bm->boardData->blocks[3][3], IBlockType::Crunky_HP3);
  auto* jail = At(4, 4)->GetBlock();
  ASSERT_NE(jail, nullptr);
  EXPECT_EQ(jail->gameObject()->name(), "ChocolateJail_4x4");
  ASSERT_NE(ChipAt(4, 4), nullptr) << "a jail keeps its piece";
  EXPECT_EQ(ChipAt(4, 4)->id, 1);
}

TEST_F(Construction, DropWallsOnlyBetweenTwoCells) {
  Build(LevelText{BoardText({{{2, 8}, "0"}})}, [](MapBoardData& d) {
    d.dropWallsH[3][3] = true;
    d.dropWallsV[4][4] = true;
    d.dropWallsH[2][7] = true;  // (2, 8) has no cell
  });
  EXPECT_TRUE(At(3, 3)->dropWallMask[Slot::Index(Side::Top)]);
  EXPECT_TRUE(At(3, 4)->dropWallMask[Slot::Index(Side::Bottom)]);
  EXPECT_TRUE(At(4, 4)->dropWallMask[Slot::Index(Side::Right)]);
  EXPECT_TRUE(At(5, 4)->dropWallMask[Slot::Index(Side::Left)]);
  EXPECT_FALSE(bm->boardData->dropWallsH[2][7]);
  EXPECT_TRUE(At(3, 3)->IsExistDropWall() == false) << "the cell falls down, its wall is on top";
  EXPECT_TRUE(At(3, 4)->IsExistDropWall());
  EXPECT_EQ(At(3, 3)->NearSlot(Side::Top), At(3, 4)) << "a drop wall cuts no link";
}

// Level data that would make the build walk for ever or write outside the grid is refused with
// a log line; the rest of the board is built.
TEST_F(Construction, BadFeatureDataIsRefusedAndTheBoardStillBuilds) {
  LevelText lt{BoardText({{{8, 8}, "0"}})};
  lt.collect = "RB:1";  // a rescue goal, so the rescue areas are laid out
  Build(lt, [](MapBoardData& d) {
    // A rail track that joins itself away from its start: (0,0) -> (1,0) -> (2,0) -> (1,0).
    for (int x = 0; x < 3; ++x) d.rail[x][0] = true;
    d.dicRailNextPosition.set(BoardPosition(0, 0), BoardPosition(1, 0));
    d.dicRailNextPosition.set(BoardPosition(1, 0), BoardPosition(2, 0));
    d.dicRailNextPosition.set(BoardPosition(2, 0), BoardPosition(1, 0));
    // A teleport into (8, 8), which has no cell, and one into column 11.
    d.teleport[4][4] = 8 * 12 + 9;
    d.teleport[5][4] = 12;
    // A 4 x 2 rescue area anchored at (7, 3): it would run to column 10.
    d.rescueGinerManSize[7][3] = RescueGingerManSize::Size4x2;
  });
  EXPECT_TRUE(LogContains("rail track from (0, 0) joins another track or itself"));
  EXPECT_TRUE(LogContains("teleport (4, 4) leads to (8, 8)"));
  EXPECT_TRUE(LogContains("teleport (5, 4) leads to (11, 0)"));
  EXPECT_TRUE(LogContains("rescue area at (7, 3)"));
  // A track that never comes back would shift for ever: it is left out whole.
  EXPECT_TRUE(bm->listRailStartSlot.empty());
  EXPECT_FALSE(At(1, 0)->isRailRoad);
  EXPECT_EQ(bm->boardData->rescueGinerManSize[7][3], RescueGingerManSize::Null);
  ASSERT_NE(At(7, 7), nullptr);
  EXPECT_NE(ChipAt(7, 7), nullptr);
  RunFrames(3);
  EXPECT_EQ(At(4, 4)->gameObject()->Get<SlotTeleport>()->target.Get(), nullptr);
}

TEST_F(Construction, ARailLoopIsWalkedOnce) {
  Build(LevelText{BoardText({})}, [](MapBoardData& d) {
    const BoardPosition loop[] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    for (int i = 0; i < 4; ++i) {
      d.rail[loop[i].x][loop[i].y] = true;
      d.dicRailNextPosition.set(loop[i], loop[(i + 1) % 4]);
    }
  });
  ASSERT_EQ(bm->listRailStartSlot.size(), 1u);
  EXPECT_EQ(bm->listRailStartSlot[0].Get(), At(1, 1));
  EXPECT_EQ(At(1, 2)->railNextSlot.Get(), At(1, 1));
  EXPECT_FALSE(At(1, 1)->rockCandy) << "rail cells get no rock candy layer";
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(Construction, RemoveBoardLeavesNothingReachable) {
  Build(BoardText({{{3, 3}, "O2.1"}, {{5, 5}, "R:WV"}}));
  engine::Ref<Slot> old = At(4, 4);
  engine::Ref<Chip> piece = ChipAt(4, 4);
  bm->RemoveBoard();
  EXPECT_EQ(bm->GetSlot(4, 4), nullptr);
  EXPECT_EQ(bm->SlotAtKey(4 + 4 * 9), nullptr);
  EXPECT_TRUE(bm->listWall.empty());
  EXPECT_TRUE(bm->dicGeneratorDrop.empty());
  EXPECT_FALSE(bm->slotGroup);
  RunFrames(1);
  EXPECT_FALSE(old) << "the cells went with the root";
  ASSERT_TRUE(piece) << "pieces went back to their pool";
  EXPECT_FALSE(piece->gameObject()->activeSelf());
  EXPECT_FALSE(piece->parentSlot);
  EXPECT_EQ(gm->busy.gravity, 0);
}
}  // namespace

namespace {
using namespace oak;

// A cell moved to a free position takes its place in the cell map and the grids; recomputing
// the neighbours links it where it now stands and sets the walls again.
TEST_F(Construction, MovedCellsAreRelinkedWithTheirWalls) {
  Build(oaktest::BoardText({{{0, 8}, "0"}, {{3, 3}, "R:WV"}}));
  Slot* moved = At(1, 8);
  Chip* piece = ChipAt(1, 8);
  float t = bm->MoveSlot(1, 8, 0, 8, 1.0f, engine::Ease::Linear);
  EXPECT_FLOAT_EQ(t, 1.0f) << "one cell of distance";
  EXPECT_EQ(At(0, 8), moved);
  EXPECT_EQ(At(1, 8), nullptr);
  EXPECT_EQ(moved->x, 0);
  EXPECT_TRUE(bm->boardData->slots[0][8]);
  EXPECT_FALSE(bm->boardData->slots[1][8]);
  // Cut a link by hand: recomputing restores it, and the wall cuts its own again.
  At(5, 5)->nearSlot[Slot::Index(Side::Left)].Reset();
  bm->RefreshNearSlots();
  EXPECT_EQ(moved->NearSlot(Side::Bottom), At(0, 7));
  EXPECT_EQ(moved->NearSlot(Side::Right), nullptr) << "(1, 8) is empty now";
  EXPECT_EQ(At(5, 5)->NearSlot(Side::Left), At(4, 5));
  EXPECT_EQ(At(3, 3)->NearSlot(Side::Right), nullptr) << "the wall stands again";
  RunFrames(70);
  EXPECT_EQ(moved->transform()->position(), bm->GetSlotPosition(0, 8));
  EXPECT_EQ(ChipAt(0, 8), piece) << "the piece moved with its cell";
}

}  // namespace
