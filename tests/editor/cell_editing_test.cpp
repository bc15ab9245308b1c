// Every cell edit of the palette families on the board data, as a table: the presses made, then
// what the board and the cell show.
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"
#include "tests/support/input_helpers.h"

namespace {

using oak::MapBoardData;
using oak::MapToolSlot;
using oak::MenuType;
using oaktest::EditorTest;

// Replays editor presses on an empty level and compares the board data with what the cells show. A
// Step is one press, and a Case joins a list of steps to a check of the result. The table test
// starts each case with EditEmpty, sends the steps through Press or RightClick, then hands the
// board and a cell finder to the check. Most edits live both in a board array indexed [x][y] and
// in the cell's view, and the two must agree. The later tests call the tool directly for generator
// lists, drop tables, drags and goal counts.
struct Step {
  // Not looked at when the key is empty, since a right click needs only the cell.
  MenuType family;
  std::string key;  // "" is a right click
  int x, y;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  // Receives the board and a plain function that finds a cell, so one check can look at the data
  // and at the view.
  std::function<void(const MapBoardData&, MapToolSlot& (*)(int, int))> check;
};

class CellEditingTest : public EditorTest {
 public:
  // CellAt is passed as a plain function pointer and cannot carry a fixture, so the running test
  // is reached through this pointer. It must be set before the first check.
  static inline CellEditingTest* current = nullptr;
  static MapToolSlot& CellAt(int x, int y) { return current->cell(x, y); }
};

constexpr MenuType S = MenuType::Slot, D = MenuType::Direction, B = MenuType::Block, O = MenuType::Obstacle,
                   C = MenuType::Collect;

TEST_F(CellEditingTest, EveryPaletteEditChangesTheBoardAsItShows) {
  const std::vector<Case> cases = {
      {"paint a chip",
       {{B, "N3", 2, 2}},
       [](const MapBoardData& b, auto at) {
         EXPECT_EQ(b.chips[2][2], 3);
         EXPECT_EQ(at(2, 2).Shown(MapToolSlot::Chip), "N3");
       }},
      {"paint a line bomb",
       {{B, "N2H", 4, 4}},
       [](const MapBoardData& b, auto at) {
         // One key fills two arrays: N2H puts colour 2 into chips and the bomb into powerUps,
         // while the cell shows them as the single name N2H.
         EXPECT_EQ(b.chips[4][4], 2);
         EXPECT_NE(b.powerUps[4][4], 0);
         EXPECT_EQ(at(4, 4).Shown(MapToolSlot::Chip), "N2H");
       }},
      {"erase a chip",
       {{B, "N3", 2, 2}, {B, "Eraser", 2, 2}},
       [](const MapBoardData& b, auto at) {
         EXPECT_EQ(b.chips[2][2], 0);
         EXPECT_FALSE(at(2, 2).Has(MapToolSlot::Chip));
       }},
      {"a hole and back: the back tile stays gone",
       {{S, "B1", 1, 1}, {S, "SLOT", 1, 1}, {S, "SLOT", 1, 1}},
       [](const MapBoardData& b, auto at) {
         // The first SLOT press makes the hole and the second brings the slot back. The B1 was
         // dropped with the hole and is not restored.
         EXPECT_TRUE(b.slots[1][1]);
         EXPECT_EQ(b.rockCandyTile[1][1], 0);
         EXPECT_FALSE(at(1, 1).Has(MapToolSlot::BackTile));
         EXPECT_FALSE(at(1, 1).IsNull);
       }},
      {"back tile level 2 toggles",
       {{S, "B2", 3, 3}, {S, "B2", 3, 4}, {S, "B2", 3, 4}},
       [](const MapBoardData& b, auto at) {
         EXPECT_EQ(b.rockCandyTile[3][3], 2);
         EXPECT_EQ(at(3, 3).Shown(MapToolSlot::BackTile), "B2");
         // Cell (3,4) got B2 twice and is back to 0, while (3,3) got it once and holds level 2.
         EXPECT_EQ(b.rockCandyTile[3][4], 0);
       }},
      {"jelly and milk layers",
       {{S, "J", 0, 0}, {S, "MK", 1, 0}, {S, "MK", 1, 0}},
       [](const MapBoardData& b, auto at) {
         EXPECT_TRUE(b.jellyTile[0][0]);
         EXPECT_TRUE(at(0, 0).Has(MapToolSlot::JellyTile));
         EXPECT_FALSE(b.milkTile[1][0]);
       }},
      {"locked arrow, then unlocked",
       {{D, "DUL", 5, 5}, {D, "DU", 5, 5}},
       [](const MapBoardData& b, auto at) {
         // DU over DUL does not switch the arrow off: the direction stays Up and only the lock
         // goes.
         EXPECT_EQ(b.dropDirection[5][5], oak::DropDirection::Up);
         EXPECT_FALSE(b.dropLock[5][5]);
         EXPECT_EQ(at(5, 5).Shown(MapToolSlot::DropDirection), "DU");
       }},
      {"locked arrow",
       {{D, "DLL", 5, 4}},
       [](const MapBoardData& b, auto) {
         // The last L is the lock and the one before it the direction, so DLL is left and locked,
         // as DUL is up and locked.
         EXPECT_EQ(b.dropDirection[5][4], oak::DropDirection::Left);
         EXPECT_TRUE(b.dropLock[5][4]);
       }},
      {"knot without a straight ribbon",
       {{D, "KNOT.1", 2, 6}},
       [](const MapBoardData& b, auto at) {
         // The press is refused outright: neither the board nor the view may keep a knot with no
         // ribbon under it.
         EXPECT_EQ(b.knot[2][6], 0);
         EXPECT_FALSE(at(2, 6).Has(MapToolSlot::Knot));
       }},
      {"knot on a straight ribbon",
       {{D, "RBN01", 2, 6}, {D, "KNOT.2", 2, 6}},
       [](const MapBoardData& b, auto at) {
         EXPECT_EQ(b.ribbon[2][6], 1);
         // The number after the dot is the value stored, so KNOT.2 gives 2.
         EXPECT_EQ(b.knot[2][6], 2);
       }},
      {"knot on a curved ribbon",
       {{D, "RBN03", 2, 6}, {D, "KNOT.2", 2, 6}},
       [](const MapBoardData& b, auto) {
         // The refused knot must leave the ribbon as it was.
         EXPECT_EQ(b.ribbon[2][6], 3);
         EXPECT_EQ(b.knot[2][6], 0);
       }},
      {"yarn and cloth button, then the eraser",
       {{D, "YARN", 3, 6}, {D, "CBTN.2", 3, 6}, {D, "CBTN.1", 4, 6}},
       [](const MapBoardData& b, auto) {
         EXPECT_TRUE(b.yarn[3][6]);
         // A button needs yarn in its own cell: (3,6) has it and takes number 2, while (4,6) does
         // not.
         EXPECT_EQ(b.clothButton[3][6], 2);
         EXPECT_EQ(b.clothButton[4][6], 0) << "no yarn there";
       }},
      {"direction eraser clears threads",
       {{D, "RBN02", 3, 6}, {D, "KNOT.1", 3, 6}, {D, "Eraser", 3, 6}},
       [](const MapBoardData& b, auto at) {
         EXPECT_EQ(b.ribbon[3][6], 0);
         EXPECT_EQ(b.knot[3][6], 0);
         // Searches the cell's description, since the view could still show a ribbon the board no
         // longer has.
         EXPECT_EQ(at(3, 6).Describe().find("RBN"), std::string::npos);
       }},
      {"two tutorial cells, a third does nothing, the first freed is reused",
       {{D, "Tutorial", 1, 1},
        {D, "Tutorial", 2, 2},
        {D, "Tutorial", 3, 3},
        {D, "Tutorial", 1, 1},
        {D, "Tutorial", 4, 4}},
       [](const MapBoardData& b, auto at) {
         // There are two places. The press on (3,3) finds both taken, the second press on (1,1)
         // frees the first place, and (4,4) then moves into it while (2,2) keeps the second.
         EXPECT_EQ(b.tutorial1X, 4);
         EXPECT_EQ(b.tutorial1Y, 4);
         EXPECT_EQ(b.tutorial2X, 2);
         EXPECT_EQ(b.tutorial2Y, 2);
         EXPECT_FALSE(at(3, 3).Has(MapToolSlot::Tutorial));
       }},
      {"rail A then B links them",
       {{D, "Rail", 1, 3}, {D, "Rail", 2, 3}},
       [](const MapBoardData& b, auto at) {
         EXPECT_TRUE(b.rail[1][3]);
         // The link is stored under the position of the first cell, and get returns null when
         // there is none. Two Rail presses in a row make one link, here from (1,3) to (2,3).
         const oak::BoardPosition* next = b.dicRailNextPosition.get(oak::BoardPosition(1, 3));
         ASSERT_NE(next, nullptr);
         EXPECT_EQ(next->x, 2);
         EXPECT_EQ(next->y, 3);
         EXPECT_EQ(at(1, 3).Shown(MapToolSlot::RailNext), "(2,3)");
       }},
      {"rail A then A again removes it",
       {{D, "Rail", 1, 3}, {D, "Rail", 1, 3}},
       [](const MapBoardData& b, auto at) {
         // The second press on the same cell takes the rail away and does not link the cell to
         // itself.
         EXPECT_FALSE(b.rail[1][3]);
         EXPECT_FALSE(at(1, 3).isRail);
       }},
      {"rail picture", {{D, "RI2", 6, 6}}, [](const MapBoardData& b, auto) { EXPECT_EQ(b.railImage[6][6], 2); }},
      {"wall twice leaves none",
       {{O, "WH", 4, 2}, {O, "WH", 4, 2}, {O, "WV", 5, 2}},
       [](const MapBoardData& b, auto) {
         // WH and WV write to separate arrays, and a repeated press on one of them undoes it.
         EXPECT_FALSE(b.wallsH[4][2]);
         EXPECT_TRUE(b.wallsV[5][2]);
       }},
      {"bring-down start, then end, then neither",
       {{D, "BDS", 3, 8}, {D, "BDE", 3, 8}, {D, "BDS", 4, 8}},
       [](const MapBoardData& b, auto) {
         // A cell is a start or an end, not both: BDE on (3,8) clears the start there. The start
         // on (4,8) is independent of it.
         EXPECT_FALSE(b.bringDownGenerator[3][8]);
         EXPECT_TRUE(b.bringDownGoal[3][8]);
         EXPECT_TRUE(b.bringDownGenerator[4][8]);
       }},
      {"bring-down end pressed twice",
       {{D, "BDE", 3, 0}, {D, "BDE", 3, 0}},
       [](const MapBoardData& b, auto) {
         // Taking the end away must not turn the cell back into a start.
         EXPECT_FALSE(b.bringDownGoal[3][0]);
         EXPECT_FALSE(b.bringDownGenerator[3][0]);
       }},
      {"another obstacle: first press clears, second places",
       {{O, "O4", 6, 1}, {O, "O7", 6, 1}},
       [](const MapBoardData& b, auto at) {
         // O7 over O4 leaves the cell without any obstacle, in the board and in the view. The next
         // case adds the third press that places O7.
         EXPECT_EQ(b.blocks[6][1], oak::IBlockType::None);
         EXPECT_TRUE(at(6, 1).ShownObstacle().empty());
       }},
      {"another obstacle pressed twice",
       {{O, "O4", 6, 1}, {O, "O7", 6, 1}, {O, "O7", 6, 1}},
       [](const MapBoardData& b, auto at) {
         EXPECT_EQ(b.blocks[6][1], oak::MapData::GetBlockTypeFromString("O7"));
         EXPECT_EQ(at(6, 1).ShownObstacle(), "O7");
       }},
      {"a jail keeps the chip under it, a crow takes it",
       {{B, "N4", 0, 5}, {O, "O1", 0, 5}, {B, "N4", 1, 5}, {O, "O4", 1, 5}},
       [](const MapBoardData& b, auto at) {
         // The two obstacles treat a chip differently: O1 leaves the N4 in the data and in view,
         // O4 removes it.
         EXPECT_EQ(b.blocks[0][5], oak::IBlockType::ChocolateJail);
         EXPECT_EQ(b.chips[0][5], 4);
         EXPECT_EQ(at(0, 5).Shown(MapToolSlot::Chip), "N4");
         EXPECT_FALSE(at(1, 5).Has(MapToolSlot::Chip));
       }},
      {"number chocolate order closes its gap",
       {{O, "O13.1", 0, 0}, {O, "O13.1", 1, 0}, {O, "O13.1", 2, 0}, {O, "Eraser", 1, 0}},
       [](const MapBoardData& b, auto at) {
         // The three presses number the cells 1, 2 and 3. Erasing the middle one sets it to 0 and
         // moves the last from 3 down to 2, so the order has no gap, and the cell's own index must
         // follow.
         EXPECT_EQ(b.inOrder[0][0], 1);
         EXPECT_EQ(b.inOrder[1][0], 0);
         EXPECT_EQ(b.inOrder[2][0], 2);
         EXPECT_EQ(at(2, 0).numberChocolateIndex, 2);
       }},
      {"generator on, special on another cell, off again",
       {{D, "G", 2, 4}, {D, "GS", 3, 4}, {D, "G", 3, 4}},
       [](const MapBoardData& b, auto at) {
         // Cell (2,4) keeps its generator. On (3,4) the G press removes the special generator and
         // does not put a plain one in its place, so neither dictionary holds that cell.
         EXPECT_TRUE(b.dicGeneratorDropBlock.contains(oak::BoardPosition(2, 4)));
         EXPECT_FALSE(b.dicGeneratorSpecialDropBlock.contains(oak::BoardPosition(3, 4)));
         EXPECT_FALSE(b.dicGeneratorDropBlock.contains(oak::BoardPosition(3, 4)));
         EXPECT_FALSE(at(3, 4).Has(MapToolSlot::Generator));
       }},
      {"special-drop generator",
       {{D, "GS", 3, 4}},
       [](const MapBoardData& b, auto at) {
         EXPECT_TRUE(b.dicGeneratorSpecialDropBlock.contains(oak::BoardPosition(3, 4)));
         // Special generators have their own numbering: the empty level already has nine plain
         // ones, yet this one is number 1.
         EXPECT_EQ(at(3, 4).Shown(MapToolSlot::Generator), "GS1");
       }},
      {"teleport gates move with the last press",
       {{D, "GateEnter", 1, 1}, {D, "GateEnter", 2, 1}, {D, "GateExit", 7, 7}},
       [](const MapBoardData& b, auto at) {
         // The board has a single pair of coordinates for the entrance, so a new press moves it.
         // The view of the old cell (1,1) has to be cleared as well.
         EXPECT_EQ(b.gateEnterX, 2);
         EXPECT_EQ(b.gateEnterY, 1);
         EXPECT_EQ(b.gateExitX, 7);
         EXPECT_FALSE(at(1, 1).Has(MapToolSlot::RoadGate));
         EXPECT_TRUE(at(2, 1).Has(MapToolSlot::RoadGate));
       }},
      {"tunnel",
       {{D, "TN2", 4, 3}, {D, "TN1", 5, 3}, {D, "TN1", 5, 3}},
       [](const MapBoardData& b, auto) {
         EXPECT_EQ(b.tunnel[4][3], 2);
         // TN1 pressed twice on (5,3) cancels itself, while the single TN2 on (4,3) stays.
         EXPECT_EQ(b.tunnel[5][3], 0);
       }},
      {"safe marker", {{D, "Safe", 0, 8}}, [](const MapBoardData& b, auto) { EXPECT_TRUE(b.safeObsSlot[0][8]); }},
      {"rescue friend that fits, and one that would leave the board",
       {{C, "RB24", 2, 7}, {C, "RB84", 5, 7}},
       [](const MapBoardData& b, auto at) {
         EXPECT_EQ(b.rescueGinerManSize[2][7], oak::RescueGingerManSize::Size2x4);
         EXPECT_EQ(at(2, 7).Shown(MapToolSlot::RescueFriend), "RB24");
         // A size that does not fit leaves Null in the data and nothing in the view, not a part of
         // the friend.
         EXPECT_EQ(b.rescueGinerManSize[5][7], oak::RescueGingerManSize::Null);
         EXPECT_FALSE(at(5, 7).Has(MapToolSlot::RescueFriend));
       }},
      {"right click clears a cell but keeps milk and the slot",
       {{B, "N2", 4, 4}, {S, "J", 4, 4}, {S, "MK", 4, 4}, {O, "WH", 4, 4}, {D, "G", 4, 4}, {C, "", 4, 4}},
       [](const MapBoardData& b, auto at) {
         EXPECT_EQ(b.chips[4][4], 0);
         EXPECT_FALSE(b.jellyTile[4][4]);
         EXPECT_FALSE(b.wallsH[4][4]);
         EXPECT_TRUE(b.milkTile[4][4]);
         EXPECT_TRUE(b.slots[4][4]);
         // Generators are kept in a dictionary by position and not in an array, so clearing the
         // cell has to remove the entry itself.
         EXPECT_FALSE(b.dicGeneratorDropBlock.contains(oak::BoardPosition(4, 4)));
         EXPECT_TRUE(at(4, 4).Has(MapToolSlot::MilkTile));
         EXPECT_FALSE(at(4, 4).Has(MapToolSlot::Generator));
       }},
      {"right click on a hole keeps the hole",
       {{S, "SLOT", 6, 6}, {C, "", 6, 6}},
       [](const MapBoardData& b, auto at) {
         // A right click empties the cell but does not change whether it is a slot.
         EXPECT_FALSE(b.slots[6][6]);
         EXPECT_TRUE(at(6, 6).IsNull);
       }},
      {"a hole takes no chip",
       {{S, "SLOT", 6, 6}, {B, "N1", 6, 6}},
       [](const MapBoardData& b, auto at) {
         EXPECT_FALSE(b.slots[6][6]);
         EXPECT_FALSE(at(6, 6).Has(MapToolSlot::Chip));
       }},
      {"a hole keeps none of its cell's data",
       {{B, "N1", 6, 6}, {S, "J", 6, 6}, {D, "DRL", 6, 6}, {D, "G", 6, 6}, {O, "WV", 6, 6}, {S, "SLOT", 6, 6}},
       [](const MapBoardData& b, auto at) {
         // The hole is made last, after five layers were filled. Anything left behind would stay
         // in the board data with no slot to show it.
         EXPECT_FALSE(b.slots[6][6]);
         EXPECT_EQ(b.chips[6][6], 0);
         EXPECT_FALSE(b.jellyTile[6][6]);
         EXPECT_FALSE(b.dropLock[6][6]);
         EXPECT_FALSE(b.wallsV[6][6]);
         EXPECT_FALSE(b.dicGeneratorDropBlock.contains(oak::BoardPosition(6, 6)));
         // The description doubles as the failure message, so a left-over layer is named.
         EXPECT_TRUE(at(6, 6).Describe().empty()) << at(6, 6).Describe();
       }},
  };
  current = this;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one editor and reuse cells: both obstacle cases press (6,1), for example.
    // Without a fresh level one case would go on from the other's result.
    EditEmpty();
    for (const Step& s : c.steps) {
      if (s.key.empty())
        RightClick(s.x, s.y);
      else
        Press(s.family, s.key, s.x, s.y);
    }
    c.check(board(), &CellEditingTest::CellAt);
  }
}

TEST_F(CellEditingTest, GeneratorNumbersFollowTheListWhenOneGoes) {
  EditEmpty();
  // The empty editor level has generators on the top row: 1 to 9 from the left.
  ASSERT_EQ(tool->listGeneratorSlot.size(), 9u);
  // Generator 3 stands on cell (2,8), as the numbers run from 1 at column 0.
  tool->OnSelectGeneratorDropListToHighlight(3);
  Press(D, "G", 1, 8);  // removes generator 2
  EXPECT_EQ(tool->listGeneratorSlot.size(), 8u);
  // The highlight follows the generator and not the number: when generator 2 goes, the third
  // becomes number 2 and stays selected.
  EXPECT_EQ(tool->selectedDropListGeneratorNo, 2);
  EXPECT_EQ(cell(2, 8).generatorIndex, 1 + 1);
  EXPECT_EQ(cell(2, 8).Shown(oak::MapToolSlot::Generator), "G2");
  Press(D, "G", 2, 8);  // the highlighted one
  // 0 means that no generator is highlighted.
  EXPECT_EQ(tool->selectedDropListGeneratorNo, 0);
  // Nine generators less two leave seven, so number 9 no longer has a slot and the look-up gives
  // null.
  EXPECT_EQ(tool->GetSlotFromGeneratorNo(9), nullptr);
}

TEST_F(CellEditingTest, DropListEntriesTakeChipsAndNumberKeys) {
  EditEmpty();
  Press(D, "G", 4, 4);  // generator 10
  const int no = cell(4, 4).generatorIndex;
  ASSERT_EQ(no, 10);
  // Picks entry 0 of this generator's list as the target. The next number key or chip name goes
  // there.
  tool->OnPressSelectGeneratorDropList(no, 0);
  oaktest::Key(engine::KeyCode::Alpha3);
  // The pointer leads into the board's own data, so the later picks show through it without
  // another look-up.
  const oak::MapDataGeneratorDrop* drop = board().dicGeneratorDropBlock.get(oak::BoardPosition(4, 4));
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->dropBlocks[0].chipColor, 3);
  tool->OnPressSelectGeneratorDropList(no, 1);
  tool->OnPressSelectDropBlock("N5");
  tool->OnPressSelectGeneratorDropList(no, 0);
  // RA turns entry 0, which held colour 3, back into a random drop, which the text below writes as
  // 0.
  tool->OnPressSelectDropBlock("RA");
  EXPECT_TRUE(drop->dropBlocks[0].IsRandom());
  EXPECT_EQ(drop->dropBlocks[1].chipColor, 5);
  // Only the part after the equals sign is compared: seven entries, with N5 in the second place.
  EXPECT_EQ(drop->GetJsonFormat().substr(drop->GetJsonFormat().find('=') + 1), "0:N5:0:0:0:0:0");
}

TEST_F(CellEditingTest, SpecialDropPercentagesGoToTheirNamesEntry) {
  EditEmpty();
  Press(D, "GS", 3, 3);
  const int no = cell(3, 3).generatorSpecialIndex;
  ASSERT_EQ(no, 1);
  tool->SetSpecialDropProb(no, "N2", 50);
  tool->SetSpecialDropProb(no, "N0W", 50);
  const oak::MapDataGeneratorSpecialDrop* table = board().dicGeneratorSpecialDropBlock.get(oak::BoardPosition(3, 3));
  ASSERT_NE(table, nullptr);
  // The name decides the entry, not the order of the calls: N2 goes to entry 1 and N0W to entry
  // 24.
  EXPECT_EQ(table->dropBlocks[1].prob, 50);
  EXPECT_EQ(table->dropBlocks[24].prob, 50);
  // Comparing the whole table as text catches a change in any entry, not only in the two set
  // above.
  const std::string before = board().GetGeneratorSpecialDropJsonFormat();
  tool->SetSpecialDropProb(no, "N7", 10);      // not a special-drop name
  tool->SetSpecialDropProb(no + 1, "N1", 10);  // no such generator
  EXPECT_EQ(board().GetGeneratorSpecialDropJsonFormat(), before);
}

TEST_F(CellEditingTest, ADragEditsEachCellItEntersOnce) {
  EditEmpty();
  tool->OnSelectItem(S, "J");
  // Column 2 comes twice, like a pointer moving inside one cell. If the repeat counted as a new
  // press, it could undo the edit just made.
  for (int x : {1, 2, 2, 3}) tool->OnSelectSlot(tool->CellObject(x, 0), engine::PointerButton::Left);
  EXPECT_TRUE(board().jellyTile[1][0]);
  EXPECT_TRUE(board().jellyTile[2][0]) << "the second event on the same cell did nothing";
  EXPECT_TRUE(board().jellyTile[3][0]);
}

TEST_F(CellEditingTest, GoalCountCheckNamesTheFirstMismatch) {
  struct GoalCase {
    const char* goal;
    int count;
    std::vector<Step> steps;
    std::string mismatch;  // "" when the goal passes
  };
  // The counts differ by goal. B counts cells with a back tile, whatever its level: one B1 and one
  // B2 make 2, not 3. J counts the cells still without jelly, so an empty board gives 9 x 9 = 81.
  const std::vector<GoalCase> cases = {
      {"RB", 1, {{C, "RB12", 2, 5}}, ""},
      {"RB", 2, {{C, "RB12", 2, 5}}, "RescueGingerMan/0 mismatch - 1 in board."},
      {"B", 3, {{S, "B1", 0, 0}, {S, "B2", 1, 0}}, "RockCandy/0 mismatch - 2 in board."},
      {"J", 5, {}, "Jelly/0 mismatch - 81 in board."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.goal) + " x" + std::to_string(c.count));
    EditEmpty();
    // Set after EditEmpty, so the goal goes on the level that is now being edited.
    oak::MapData::main->collectBlocks[0] = oak::MapDataCollectBlock(c.goal, c.count);
    for (const Step& s : c.steps) Press(s.family, s.key, s.x, s.y);
    auto m = tool->FindCollectMismatch();
    EXPECT_EQ(m.value_or(""), c.mismatch);
  }
  // A board fully covered with jelly counts 0: not reported.
  EditEmpty();
  oak::MapData::main->collectBlocks[0] = oak::MapDataCollectBlock("J", 5);
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) board().jellyTile[x][y] = true;
  EXPECT_FALSE(tool->FindCollectMismatch().has_value());
}

TEST_F(CellEditingTest, NamesThatAreNotCellsAreIgnored) {
  EditEmpty();
  // With N1 selected a press on a real cell would paint a chip, so an untouched board shows that
  // the names were refused.
  tool->OnSelectItem(B, "N1");
  // A cell name is a column, an x and a row. These lack a part, have one too many, hold a letter,
  // or leave the range 0 to 8: 9x0 is one past the last column.
  for (const char* name : {"3x", "x3", "3x3x3", "ax1", "9x0", "-1x2"}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    tool->OnSelectSlot(go, engine::PointerButton::Left);
  }
  // Scans the whole board, because a misread name could paint anywhere: 3x3x3, for example, might
  // be taken for (3,3).
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) EXPECT_EQ(board().chips[x][y], 0) << x << "," << y;
}

}  // namespace
