// The anchor rules of moving and rotating sections: which buttons are offered, and the board's
// section lists following the clicks.
#include <gtest/gtest.h>

#include "data/map_board_data.h"
#include "editor/map_tool_sections.h"

namespace {

using oak::MapBoardData;
using oak::MovingDirection;
using oak::SectionEditor;

// The board ends at column 8 here. Three columns starting at 4 end on 6 and move by 2 to 8, which
// fits; starting at 5 they would reach 9. The drawn flags are refreshed by ShowEnableMovingButton,
// so a changed direction needs another call.
TEST(SectionAnchors, AMovingSectionIsOfferedOnlyWhereItStaysOnTheBoard) {
  SectionEditor s;
  s.sizeWidth = 3;
  s.sizeHeight = 2;
  s.direction = MovingDirection::Right;
  s.movingCount = 2;
  s.ShowEnableMovingButton();
  EXPECT_FALSE(s.MovingAt(6, 5)->drawn) << "moved right by 2 it would leave the board";
  EXPECT_TRUE(s.MovingAt(2, 5)->drawn);
  EXPECT_TRUE(s.MovingAt(4, 5)->drawn);
  EXPECT_FALSE(s.MovingAt(5, 5)->drawn);
  // Down: the lower rows of the section must stay on the board after the move.
  s.direction = MovingDirection::Down;
  s.ShowEnableMovingButton();
  // The anchor is the section's top left cell and y grows upward. From row 3 the rows 3 and 2 move
  // to 1 and 0; from row 2 the lower row would land on -1.
  EXPECT_FALSE(s.MovingAt(0, 2)->drawn);
  EXPECT_TRUE(s.MovingAt(0, 3)->drawn);
}

TEST(SectionAnchors, ASelectedSectionTakesItsCellsFromOtherAnchors) {
  MapBoardData board;
  SectionEditor s;
  s.sizeWidth = 2;
  s.sizeHeight = 2;
  s.direction = MovingDirection::Right;
  s.movingCount = 1;
  s.ToggleMoving(board, 0, 8);
  ASSERT_EQ(board.listMovingSlot.size(), 1u);
  EXPECT_EQ(board.listMovingSlot[0].targetX, 1);
  EXPECT_TRUE(s.MovingAt(0, 8)->drawn);
  for (auto [x, y] : {std::pair{1, 8}, {0, 7}, {1, 7}}) EXPECT_FALSE(s.MovingAt(x, y)->drawn) << x << "," << y;
  // The selected section covers columns 0 and 1 and lands on 1 and 2. Column 2 is still offered,
  // so the landing cells do not block another section's start.
  EXPECT_TRUE(s.MovingAt(2, 8)->drawn) << "sharing an edge is allowed";
  // Rebuilding from the board selects the same button with its direction and distance.
  SectionEditor again;
  again.SelectFromBoard(board);
  EXPECT_TRUE(again.MovingAt(0, 8)->IsSelected);
  EXPECT_EQ(again.MovingAt(0, 8)->direction, MovingDirection::Right);
  EXPECT_EQ(again.MovingAt(0, 8)->distance, 1);
  s.ToggleMoving(board, 0, 8);
  EXPECT_TRUE(board.listMovingSlot.empty());
}

TEST(SectionAnchors, RotationSizeDecidesBetweenCellAndCornerAnchors) {
  MapBoardData board;
  SectionEditor s;
  s.rotationSize = 3;
  s.ShowEnableRotationButton();
  EXPECT_TRUE(s.RotationAt(false, 1, 1)->drawn);
  // An odd size is anchored on its centre cell, so a 3 x 3 at (7, 7) covers 6 to 8 and just fits.
  EXPECT_TRUE(s.RotationAt(false, 7, 7)->drawn);
  for (const auto& b : s.rotationGrid) EXPECT_FALSE(b.drawn);
  s.ToggleRotation(board, false, 4, 4);
  ASSERT_EQ(board.listRotationSlot.size(), 1u);
  EXPECT_FALSE(s.RotationAt(false, 5, 5)->drawn) << "would overlap the selected 3 x 3";
  EXPECT_TRUE(s.RotationAt(false, 1, 4)->drawn) << "shares only an edge";
  s.rotationSize = 2;
  s.ShowEnableRotationButton();
  EXPECT_TRUE(s.RotationAt(false, 4, 4)->drawn) << "a selected cell button stays drawn";
  EXPECT_FALSE(s.RotationAt(false, 1, 1)->drawn);
  EXPECT_TRUE(s.RotationAt(true, 1, 1)->drawn);
  EXPECT_FALSE(s.RotationAt(true, 4, 4)->drawn) << "its corner lies inside the 3 x 3";
  // The four cells around corner (3, 6) are columns 2 and 3 in rows 5 and 6, and (3, 5) belongs to
  // the 3 x 3 centred on (4, 4).
  EXPECT_FALSE(s.RotationAt(true, 3, 6)->drawn) << "a corner on the 3 x 3's border is taken";
  EXPECT_TRUE(s.RotationAt(true, 2, 4)->drawn) << "columns 1 and 2 only share an edge with it";
  // A second click removes the section from the board.
  s.ToggleRotation(board, false, 4, 4);
  EXPECT_TRUE(board.listRotationSlot.empty());
  EXPECT_FALSE(s.RotationAt(false, 4, 4)->IsSelected);
}

TEST(SectionAnchors, ASectionStartingAndEndingOnOneCellIsNotShown) {
  MapBoardData board;
  board.listMovingSlot.emplace_back(3, 3, 3, 3, 1, 1);
  SectionEditor s;
  s.SelectFromBoard(board);
  EXPECT_FALSE(s.MovingAt(3, 3)->IsSelected);
}

}  // namespace
