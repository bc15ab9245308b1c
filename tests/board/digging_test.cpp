// The digging board: a 9 x 9 window onto the level's dig data that scrolls one line on after a
// move when its dig blocks lie low. Boards are level text: the first board is the window, the
// second the dig data below (or beside) it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/slot_generator.h"
#include "board/wall.h"
#include "data/packet_game_level_data.h"
#include "data/packet_game_map_data.h"
#include "pieces/chocolate_jail.h"
#include "pieces/dig.h"
#include "shell/utils.h"
#include "tests/board/board_fixture.h"
#include "tests/support/board_checks.h"

namespace {
using namespace oak;
using oaktest::BoardText;

class Digging : public oaktest::BoardTest {
 protected:
  // A digging level of the window and the dig data boards (none: the window alone).
  void BuildDigging(const std::string& window, const std::vector<std::string>& dig, const std::string& mapMode) {
    PacketGameLevelData level;
    level.gid = 1;
    level.map_count = 1 + static_cast<int>(dig.size());
    level.game_mode = static_cast<int>(GoalTarget::Digging);
    level.move_count = 20;
    level.collect_data = "O8:3";
    level.map_mode = mapMode;
    std::vector<PacketGameMapData> boards;
    int mid = 1;
    for (const std::string& text : std::vector<std::string>{window}) boards.push_back(Board(mid++, text));
    for (const std::string& text : dig) boards.push_back(Board(mid++, text));
    MapData::main = std::make_shared<MapData>(MapData::FromRecords(level, boards));
    bm->StartBoard();
    FinishEntrance();
    gm->EventCounter();
  }
  static PacketGameMapData Board(int mid, const std::string& text) {
    PacketGameMapData b;
    b.gid = 1;
    b.mid = mid;
    b.board_data = text;
    b.drop_block_prob = "25,25,25,25,0,0";
    b.road = "-1-1:-1-1";
    return b;
  }
  // One line in, as the scroll does it, run to its end.
  bool ScrollOneLine() {
    bm->DigAddUpLineDataIndex();
    bm->StartTask(bm->ProcessDigBoard());
    return RunUntil([this] { return !bm->isProcessDigBoard; }, 5);
  }
  bool Blank(int x, int y) const { return bm->boardData->blocks[x][y] == IBlockType::DiggingBlank; }
  // A blank keeps no link to any cell and no cell links to it.
  bool WalledIn(int x, int y) const {
    Slot* s = At(x, y);
    if (!s) return false;
    for (Side side : {Side::Top, Side::Bottom, Side::Left, Side::Right}) {
      if (s->NearSlot(side)) return false;
      const int nx = x + (side == Side::Right) - (side == Side::Left),
                ny = y + (side == Side::Top) - (side == Side::Bottom);
      if (Slot* n = At(nx, ny); n && n->NearSlot(Utils::MirrorSide(side)) == s) return false;
    }
    return true;
  }
};

// Every cell steps one line with its piece, block and walls; the leading line leaves and is
// destroyed; the trailing line is made from the first unused line of the dig data.
TEST_F(Digging, AScrollMovesEveryCellOneLineWithItsPiecesBlocksAndWalls) {
  struct Case {
    int direction;
    int dx, dy;
    std::pair<int, int> firstDigCell;  // the dig-data cell that comes in first at trailing (tx, ty)
    std::pair<int, int> trailing;
    int wallX;  // a vertical wall on the right of (wallX, 6); sideways, beside the line made last
  };
  const Case cases[] = {
      {1, 0, 1, {3, 8}, {3, 0}, 2},  // up: the dig board's top row comes in at row 0
      {2, 0, -1, {3, 0}, {3, 8}, 2},
      {3, 1, 0, {8, 3}, {0, 3}, 0},
      {4, -1, 0, {0, 3}, {8, 3}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction));
    // The window: a vertical wall on the right of (wallX, 6), a blank (no cell) at (5, 5), a dig
    // block at (6, 2). The dig data: a candy dig block where the first line comes in, a blank
    // beside it and a jail with no piece code beside that.
    const std::pair<int, int> next{c.firstDigCell.first + (c.dx == 0), c.firstDigCell.second + (c.dy == 0)};
    const std::pair<int, int> third{next.first + (c.dx == 0), next.second + (c.dy == 0)};
    BuildDigging(BoardText({{{c.wallX, 6}, "R:WV"}, {{5, 5}, "0"}, {{6, 2}, "O8.H2"}}),
                 {BoardText({{c.firstDigCell, "O8.H1.C1"}, {next, "0"}, {third, "E:O1"}})},
                 "Direction:" + std::to_string(c.direction));
    ASSERT_TRUE(Blank(5, 5));
    std::map<std::pair<int, int>, engine::Ref<Slot>> cells;
    std::map<std::pair<int, int>, engine::Ref<Chip>> pieces;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        cells[{x, y}] = At(x, y);
        pieces[{x, y}] = ChipAt(x, y);
      }
    }
    ASSERT_EQ(bm->listWall.size(), 1u);
    ASSERT_TRUE(ScrollOneLine());
    RunFrames(2);
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        const int tx = x + c.dx, ty = y + c.dy;
        const std::pair<int, int> key{x, y};
        if (tx < 0 || ty < 0 || tx > 8 || ty > 8) {
          EXPECT_FALSE(cells[key]) << "the leading line's cell (" << x << ", " << y << ") is destroyed";
          continue;
        }
        ASSERT_EQ(At(tx, ty), cells[key].Get()) << x << "," << y;
        EXPECT_EQ(At(tx, ty)->x, tx);
        EXPECT_EQ(ChipAt(tx, ty), pieces[key].Get()) << "the piece moved with its cell";
        const engine::Vector3 p = At(tx, ty)->transform()->position(), want = bm->GetSlotPosition(tx, ty);
        EXPECT_NEAR(p.x, want.x, 0.01f);
        EXPECT_NEAR(p.y, want.y, 0.01f);
      }
    }
    EXPECT_EQ(bm->boardData->blocks[6 + c.dx][2 + c.dy], IBlockType::Digging_HP2);
    EXPECT_TRUE(Blank(5 + c.dx, 5 + c.dy));
    // The wall hangs under its cell and now stands one line on.
    ASSERT_EQ(bm->listWall.size(), 1u);
    EXPECT_EQ(bm->listWall[0]->x, c.wallX + c.dx);
    EXPECT_EQ(bm->listWall[0]->y, 6 + c.dy);
    EXPECT_TRUE(bm->boardData->wallsV[c.wallX + c.dx][6 + c.dy]);
    EXPECT_FALSE(bm->boardData->wallsV[c.wallX][6]);
    EXPECT_EQ(At(c.wallX + c.dx, 6 + c.dy)->NearSlot(Side::Right), nullptr);
    EXPECT_EQ(At(c.wallX + c.dx, 6 + c.dy)->NearSlot(Side::Left), At(c.wallX - 1 + c.dx, 6 + c.dy));
    // Blanks stay walled in after the neighbours were recomputed, the old one and the new one.
    EXPECT_TRUE(WalledIn(5 + c.dx, 5 + c.dy));
    // The new line: 9 new cells, made from the dig data's first line.
    const auto [tx, ty] = c.trailing;
    EXPECT_EQ(bm->boardData->blocks[tx][ty], IBlockType::Digging_HP1_Collect);
    EXPECT_NE(dynamic_cast<Dig*>(At(tx, ty)->GetBlock()), nullptr);
    const int nx = tx + (c.dx == 0), ny = ty + (c.dy == 0);
    EXPECT_TRUE(Blank(nx, ny)) << "an empty dig-data cell comes in as a blank";
    EXPECT_TRUE(WalledIn(nx, ny));
    const int jx = nx + (c.dx == 0), jy = ny + (c.dy == 0);
    EXPECT_NE(dynamic_cast<ChocolateJail*>(At(jx, jy)->GetBlock()), nullptr);
    EXPECT_NE(ChipAt(jx, jy), nullptr) << "a jail without a piece code gets a random piece";
    int made = 0;
    for (int i = 0; i < 9; ++i) {
      const int x = c.dx == 0 ? i : tx, y = c.dy == 0 ? i : ty;
      ASSERT_NE(At(x, y), nullptr);
      const std::pair<int, int> key{x, y};
      made += cells[key].Get() != At(x, y);
      const engine::Vector3 p = At(x, y)->transform()->position(), want = bm->GetSlotPosition(x, y);
      EXPECT_NEAR(p.x, want.x, 0.01f) << "slid in from one line behind";
      EXPECT_NEAR(p.y, want.y, 0.01f);
      if (bm->boardData->blocks[x][y] == IBlockType::None) EXPECT_NE(ChipAt(x, y), nullptr);
    }
    EXPECT_EQ(made, 9);
    EXPECT_EQ(MapData::main->currentLineDataIndex, 1);
    EXPECT_EQ(gm->busy.animate, 0);
    EXPECT_EQ(gm->busy.dropLockCount, 0);
    EXPECT_EQ(oaktest::CountPiecesOutsideCells(bm), 0) << "the leaving pieces went back to their pool";
    // The frame keeps its edge corners on the scrolled board.
    bm->DrawBoardOutline();
    std::map<std::string, int> drawn;
    engine::GameObject* g = bm->BoardOutlineGroup.Get();
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < g->transform()->childCount(); ++i) ++drawn[g->transform()->GetChild(i)->gameObject()->name()];
    using T = BoardOutlineType;
    for (T t : {T::LT_Edge, T::RT_Edge, T::LB_Edge, T::RB_Edge})
      EXPECT_EQ(drawn[BoardManager::OutlineTemplateKey(t)], 1);
    EXPECT_EQ(drawn[BoardManager::OutlineTemplateKey(T::RoundLT)], 0);
    EXPECT_EQ(drawn[BoardManager::OutlineTemplateKey(T::VL)], 8) << "the frame runs along the whole left edge";
  }
}

TEST_F(Digging, AGeneratorOnTheLeadingLineStaysThere) {
  std::map<std::pair<int, int>, std::string> top;
  for (int x = 0; x < 9; ++x) top[{x, 8}] = "R:G";
  BuildDigging(BoardText(top), {BoardText({})}, "Direction:1");
  engine::Ref<Slot> below = At(4, 7);
  ASSERT_EQ(below->gameObject()->Get<SlotGenerator>(), nullptr);
  ASSERT_TRUE(ScrollOneLine());
  ASSERT_EQ(At(4, 8), below.Get());
  EXPECT_NE(At(4, 8)->gameObject()->Get<SlotGenerator>(), nullptr);
  EXPECT_TRUE(bm->dicGeneratorDrop.contains(BoardPosition(4, 8)));
}

// How deep the dig blocks reach decides whether (and how fast) the board scrolls.
TEST_F(Digging, TheConditionFollowsTheDepthOfTheDigBlocks) {
  struct Case {
    const char* name;
    int direction;
    std::vector<int> lines;  // rows (directions 1, 2) or columns (3, 4) holding dig blocks
    int used;                // lines of the dig data already shown
    int highest;
    bool scroll;
    float time;
  };
  const Case cases[] = {
      {"up, rows 0 and 1", 1, {0, 1}, 0, 1, true, 0.3f},
      {"up, rows 0 to 2", 1, {0, 1, 2}, 0, 2, true, 1.0f},
      {"up, a block in row 3", 1, {0, 3}, 0, 3, false, 1.0f},
      {"down, rows 7 and 8", 2, {7, 8}, 0, 1, true, 0.3f},
      {"down, row 5", 2, {5}, 0, 3, false, 1.0f},
      {"right, columns 0 to 2", 3, {0, 2}, 0, 2, true, 1.0f},
      {"left, column 6", 4, {6}, 0, 2, true, 1.0f},
      {"no dig block", 1, {}, 0, 0, true, 0.3f},
      {"the last line shown", 1, {0}, 9, 0, true, 0.3f},
      {"the dig data used up", 1, {0}, 10, 0, false, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::pair<int, int>, std::string> cells;
    const bool rows = c.direction <= 2;
    for (int line : c.lines) cells[{rows ? 4 : line, rows ? line : 4}] = "O8.H1";
    BuildDigging(BoardText(cells), {BoardText({})}, "Direction:" + std::to_string(c.direction));
    MapData::main->currentLineDataIndex = c.used;
    EXPECT_EQ(bm->SearchHighestDigBlock(), c.highest);
    EXPECT_EQ(bm->CheckDiggingCondition(), c.scroll);
    EXPECT_FLOAT_EQ(bm->movingSlotTime, c.time);
    EXPECT_EQ(bm->movingSlotEase, c.time < 1 ? engine::Ease::Linear : engine::Ease::OutBounce);
  }
}

// After a move the board scrolls while its dig blocks lie low and the dig data lasts; short or
// broken dig data ends the scroll (with a log line where the level is at fault) and the board
// plays on.
TEST_F(Digging, TheMatchEndScrollEndsOnShortOrBrokenDigData) {
  struct Case {
    const char* name;
    int digBoards;
    std::string mapMode;
    int lines;  // lines scrolled in
    const char* log;
  };
  const Case cases[] = {
      {"dig blocks lie low until the data ends", 1, "Direction:1", 9, nullptr},
      {"no dig data", 0, "Direction:1", 0, nullptr},
      {"an unreadable direction", 1, "Direction:x", 0, "digging direction"},
      {"a direction out of range", 1, "Direction:7", 0, "digging direction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> dig(static_cast<size_t>(c.digBoards), BoardText({}));
    BuildDigging(BoardText({}), dig, c.mapMode);
    engine::Ref<Slot> corner = At(0, 0);
    engine::TaskHandle t = gm->StartTask(gm->DoMatchEndProcess());
    int steps = 0;
    bool was = false;
    ASSERT_TRUE(RunUntil(
        [&] {
          steps += bm->isProcessDigBoard && !was;
          was = bm->isProcessDigBoard;
          return !t.IsRunning();
        },
        20))
        << "the scroll ends";
    EXPECT_EQ(steps, c.lines);
    EXPECT_EQ(corner.Get() == At(0, 0), c.lines == 0);
    if (c.log) EXPECT_TRUE(LogContains(c.log));
    EXPECT_EQ(gm->busy.animate, 0);
    EXPECT_FALSE(gm->FallingLocked());
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) ASSERT_NE(At(x, y), nullptr) << "the board is whole";
    EXPECT_TRUE(Settle());
  }
}

TEST_F(Digging, ASecondScrollWhileOneRunsEndsAtOnce) {
  BuildDigging(BoardText({}), {BoardText({})}, "Direction:1");
  bm->StartTask(bm->ProcessDigMoveNextLine());
  ASSERT_TRUE(RunUntil([this] { return bm->isProcessDigBoard; }, 1));
  engine::TaskHandle second = bm->StartTask(bm->ProcessDigMoveNextLine());
  EXPECT_FALSE(second.IsRunning());
  EXPECT_EQ(MapData::main->currentLineDataIndex, 1);
}

}  // namespace
