// Resolving one match: the special piece its shape earns, the cell it lands on, the score with
// the combo, the make goal it counts for, and what happens to the rest of the match.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "analytics/app_event_manager.h"
#include "board/slot_for_chip.h"
#include "tests/level/level_fixture.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

// Builds a small board, asks one cell for its match and has the game resolve it. Analysis and
// resolution are separate calls, so a test can change the combo, the ids or a slot's state before
// MatchSolution() acts on the result.
class MatchResolution : public oaktest::LevelTest {
 protected:
  // Returns an empty optional when the cell is in no match, so a caller must know its board or
  // check the result before dereferencing it. The cell itself must exist, as neither the slot nor
  // its slotForChip is tested for null.
  std::optional<GameMain::Solution> Test(int x, int y) { return bm()->GetSlot(x, y)->slotForChip->MatchAnaliz(false); }
};

struct Case {
  const char* name;
  // From the top row down: in the T of five across, the tested cell (2,2) is in the first string
  // and (2,0) in the last.
  std::vector<std::string> rows;
  int x, y;                                              // the tested cell
  // Each entry is a cell and its id, and a higher id means a more recently moved piece. Cells left
  // out stay equal to each other and older than the listed ones.
  std::vector<std::pair<std::pair<int, int>, int>> ids;  // movement ids
  ChipType special;                                      // None: a plain match
  int lx, ly;                                            // where the special lands
  int score;
  CollectBlockType goal;                     // the make goal it counts for
  // For a plain match no special takes a cell, so all three cells are listed. Where four in a row
  // closes a box, the two box cells outside the row are listed too, although the score stays at
  // the 180 of a plain four.
  std::vector<std::pair<int, int>> cleared;  // every other cell of the match
};

TEST_F(MatchResolution, SpecialPieceTable) {
  // The landing cell is the one with the newest id. On a tie in a line the first cell walked wins,
  // right before left and up before down, and the tested cell wins only when strictly newer:
  // testing (1,0) in a row of four equal ids gives (2,0), but id 2 on (1,0) itself keeps the
  // special there. The L shows that right also goes before up, as it lands on (1,0) and not (0,1).
  const Case cases[] = {
      {"run of three",
       {"N1 N1 N1"},
       1,
       0,
       {},
       ChipType::None,
       0,
       0,
       60,
       CollectBlockType::Null,
       {{0, 0}, {1, 0}, {2, 0}}},
      {"four in a row: vertical line bomb",
       {"N1 N1 N1 N1"},
       0,
       0,
       {{{2, 0}, 5}},
       ChipType::VBomb,
       2,
       0,
       180,
       CollectBlockType::MakeVBomb,
       {{0, 0}, {1, 0}, {3, 0}}},
      {"four in a column: horizontal line bomb",
       {"N1", "N1", "N1", "N1"},
       0,
       1,
       {{{0, 0}, 4}},
       ChipType::HBomb,
       0,
       0,
       180,
       CollectBlockType::MakeHBomb,
       {{0, 1}, {0, 2}, {0, 3}}},
      {"L of three and three: area bomb",
       {"N1 . .", "N1 . .", "N1 N1 N1"},
       0,
       0,
       {},
       ChipType::SimpleBomb,
       1,
       0,
       280,
       CollectBlockType::MakeSimpleBomb,
       {{0, 0}, {2, 0}, {0, 1}, {0, 2}}},
      {"T of five across and three down: rainbow",
       {"N1 N1 N1 N1 N1", ". . N1 . .", ". . N1 . ."},
       2,
       2,
       {},
       ChipType::RainbowBomb,
       3,
       2,
       320,
       CollectBlockType::MakeRainbowChip,
       {{0, 2}, {1, 2}, {2, 2}, {4, 2}, {2, 1}, {2, 0}}},
      {"T of three across and three down: area bomb",
       {"N1 N1 N1", ". N1 .", ". N1 ."},
       1,
       2,
       {{{1, 0}, 3}},
       ChipType::SimpleBomb,
       1,
       0,
       280,
       CollectBlockType::MakeSimpleBomb,
       {{0, 2}, {1, 2}, {2, 2}, {1, 1}}},
      {"five in a row: rainbow",
       {"N1 N1 N1 N1 N1"},
       2,
       0,
       {{{4, 0}, 2}},
       ChipType::RainbowBomb,
       4,
       0,
       280,
       CollectBlockType::MakeRainbowChip,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"box alone: 2 x 2 piece where the newest piece is",
       {"N1 N1", "N1 N1"},
       0,
       0,
       {{{1, 0}, 3}},
       ChipType::Chip2x2,
       1,
       0,
       120,
       CollectBlockType::MakeCandyChip,
       {{0, 0}, {0, 1}, {1, 1}}},
      {"box alone, equal ids: the first cell examined",
       {"N1 N1", "N1 N1"},
       0,
       0,
       {},
       ChipType::Chip2x2,
       1,
       1,
       120,
       CollectBlockType::MakeCandyChip,
       {{0, 0}, {1, 0}, {0, 1}}},
      {"four closing a box: only the line bomb",
       {"N1 N1 . .", "N1 N1 N1 N1"},
       0,
       0,
       {{{3, 0}, 2}},
       ChipType::VBomb,
       3,
       0,
       180,
       CollectBlockType::MakeVBomb,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
      {"equal ids in a row: the tested cell's right neighbour",
       {"N1 N1 N1 N1"},
       1,
       0,
       {},
       ChipType::VBomb,
       2,
       0,
       180,
       CollectBlockType::MakeVBomb,
       {{0, 0}, {1, 0}, {3, 0}}},
      {"equal ids in a column: the upper neighbour",
       {"N1", "N1", "N1", "N1"},
       0,
       1,
       {},
       ChipType::HBomb,
       0,
       2,
       180,
       CollectBlockType::MakeHBomb,
       {{0, 0}, {0, 1}, {0, 3}}},
      {"the tested cell wins with a strictly newer piece",
       {"N1 N1 N1 N1"},
       1,
       0,
       {{{1, 0}, 2}},
       ChipType::VBomb,
       1,
       0,
       180,
       CollectBlockType::MakeVBomb,
       {{0, 0}, {2, 0}, {3, 0}}},
      {"equal newest ids: the first walked (right before left)",
       {"N1 N1 N1 N1"},
       1,
       0,
       {{{3, 0}, 2}, {{0, 0}, 2}},
       ChipType::VBomb,
       3,
       0,
       180,
       CollectBlockType::MakeVBomb,
       {{0, 0}, {1, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Score, combo and goals must start from zero for each row of the table, because the checks
    // below compare totals and not differences.
    Fresh();
    BuildBoard({LevelRows(c.rows)});
    SetMovementIds(c.ids);
    // Makes id 5 the player's own last move, which the made-specials counters at the end of the
    // loop depend on.
    gm()->turn.lastMovementId = 5;
    const auto make = {CollectBlockType::MakeSimpleBomb, CollectBlockType::MakeHBomb, CollectBlockType::MakeVBomb,
                       CollectBlockType::MakeCandyChip, CollectBlockType::MakeRainbowChip};
    // Every make goal is opened with 3 left in both counters, so one match shows two things: its
    // own goal falls to 2 and the other four stay at 3. A plain match, whose goal is Null, must
    // leave all five alone.
    for (CollectBlockType t : make) {
      gm()->goals.countOfEachTargetCountPreValue[static_cast<int>(t)] = 3;
      gm()->goals.countOfEachTargetCount[static_cast<int>(t)] = 3;
    }
    // Taken before the match is resolved, while the cells can still be looked up. A Ref tests
    // false once its piece is gone, so the checks below can tell a piece on its way out from one
    // already removed.
    std::vector<engine::Ref<Chip>> others;
    for (auto [x, y] : c.cleared) others.emplace_back(ChipAt(x, y));

    auto s = Test(c.x, c.y);
    ASSERT_TRUE(s.has_value());
    // Read after the analysis, so the difference of one belongs to MatchSolution() alone.
    const int events = gm()->turn.eventCount;
    gm()->MatchSolution(*s);

    EXPECT_EQ(gm()->turn.eventCount, events + 1);
    // Without a HUD the made special's goal item lands at once and adds its collect points.
    EXPECT_EQ(gm()->tally.score, c.score + (c.goal != CollectBlockType::Null ? 4000 : 0));
    // The count goes from 0 to 1 with this match, so the table's scores are multiplied by one.
    EXPECT_EQ(gm()->ComboCount(), 1);
    for (CollectBlockType t : make) {
      EXPECT_EQ(gm()->goals.countOfEachTargetCountPreValue[static_cast<int>(t)], t == c.goal ? 2 : 3)
          << "make goal " << static_cast<int>(t);
      EXPECT_EQ(gm()->goals.countOfEachTargetCount[static_cast<int>(t)], t == c.goal ? 2 : 3)
          << "make goal " << static_cast<int>(t);
    }
    // With no special to fly into, the pieces are destroyed where they stand. The remaining checks
    // need a made piece, so the loop moves on to the next case.
    if (c.special == ChipType::None) {
      for (auto& r : others) {
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->destroing);
      }
      continue;
    }
    Chip* made = ChipAt(c.lx, c.ly);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<oaktest::TestSpecial*>(made), nullptr);
    EXPECT_EQ(made->chipType, c.special);
    // A special keeps the colour of its match, here 0 for N1, while the rainbow piece belongs to
    // no colour and has -1.
    EXPECT_EQ(made->id, c.special == ChipType::RainbowBomb ? -1 : 0);
    EXPECT_TRUE(made->IsMuteki());  // a fresh special is safe from the crushes of its own match
    for (auto& r : others) {
      ASSERT_TRUE(r);
      EXPECT_TRUE(r->isCombineBomb) << "the other pieces fly into the special";
    }
    // The made-specials counters count the player's own piece only (id 5 here).
    const AppEventTempBox& box = AppEventManager::m_TempBox;
    const int madeCount =
        box.howManyMakeBlock2x2 + box.howManyMakeBlock3x3 + box.howManyMakeBlock4x1 + box.howManyMakeBlock5x1;
    // Only the first row of four fits, with the single id 5 at (2,0). In the column of four the
    // newest id is 4, a piece the player did not move last, so its counters must stay at 0.
    EXPECT_EQ(madeCount, c.ids.size() == 1 && c.ids[0].second == 5 ? 1 : 0);
  }
}

TEST_F(MatchResolution, ComboMultipliesAndCountsUp) {
  BuildBoard({LevelRows({"N1 N1 N1"})});
  // The count is raised before it multiplies: 2 becomes 3, and the run of three scores 60 * 3 =
  // 180.
  gm()->SetComboCount(2);  // the third match of the turn
  gm()->MatchSolution(*Test(0, 0));
  EXPECT_EQ(gm()->ComboCount(), 3);
  EXPECT_EQ(gm()->tally.score, 60 * 3);

  Fresh();
  BuildBoard({LevelRows({"N1 N1 N1 N1"})});
  // The count becomes 1 before it multiplies; used as 0 it would wipe out the score. No make goal
  // is open here, so the 180 for four in a row comes without collect points.
  gm()->SetComboCount(0);  // a match with no turn started still counts as the first
  gm()->MatchSolution(*Test(0, 0));
  EXPECT_EQ(gm()->tally.score, 180);
}

TEST_F(MatchResolution, ASpecialPieceInTheMatchGoesOffInsteadOfFlying) {
  BuildBoard({LevelRows({"N1 N1 N1 N1"})});
  // The line bomb gets colour 0, the same as N1, so it still counts as a member of the run of
  // four.
  ASSERT_NE(bm()->AddPowerup(1, 0, Powerup::ColorHBomb, 0), nullptr);
  RunFrames(2);
  // Makes (3,0) the newest piece, so the new special lands there and not on the bomb's cell, which
  // has to be seen empty afterwards.
  SetMovementIds({{{3, 0}, 1}});
  engine::Ref<Chip> bomb(ChipAt(1, 0));
  ASSERT_EQ(bomb->chipType, ChipType::HBomb);
  gm()->MatchSolution(*Test(0, 0));
  EXPECT_EQ(ChipAt(3, 0)->chipType, ChipType::VBomb);
  // The bomb may already be gone by now. If it still exists, it must not be marked as flying into
  // the special.
  EXPECT_TRUE(!bomb || !bomb->isCombineBomb);
  EXPECT_EQ(ChipAt(1, 0), nullptr) << "the line bomb was crushed";
}

TEST_F(MatchResolution, AnUncrushableCellClearsNothingButCountsTheEvent) {
  BuildBoard({LevelRows({"N1 N1 N1"})});
  auto s = Test(1, 0);
  ASSERT_TRUE(s);
  // Switched off after the analysis, so MatchSolution() gets a valid match whose tested cell can
  // no longer be crushed. The two outer pieces, still crushable themselves, must stay as well.
  bm()->GetSlot(1, 0)->canBeCrush = false;
  const int events = gm()->turn.eventCount;
  gm()->MatchSolution(*s);
  EXPECT_EQ(gm()->turn.eventCount, events + 1);
  EXPECT_EQ(gm()->tally.score, 0);
  for (int x = 0; x < 3; ++x) EXPECT_FALSE(ChipAt(x, 0)->destroing);
}

TEST_F(MatchResolution, FindSolutionsScansColumnsFromTheLeftAndCellsFromTheBottom) {
  BuildBoard({LevelRows({"N2 . . N1", "N2 . . N1", "N2 . . N1"})});
  std::vector<GameMain::Solution> found = gm()->FindSolutions();
  // There is one solution for each matching cell, not for each run: two columns of three give six.
  // Entries 0 to 2 are column 0 from the bottom up, and 3 to 5 are column 3.
  ASSERT_EQ(found.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(found[i].x, 0);
    EXPECT_EQ(found[i].y, i);
    EXPECT_EQ(found[i + 3].x, 3);
    EXPECT_EQ(found[i + 3].y, i);
  }
}

}  // namespace
