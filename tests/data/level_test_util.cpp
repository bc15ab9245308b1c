/*
 * Builds random boards and levels for the data tests by drawing each choice from the caller's
 * random source, so the same sequence of numbers gives the same level again. The level builder
 * picks the goal first and passes it to the board builder, because the goal decides whether
 * bring-down cells are placed. A board is filled cell by cell while generator positions are only
 * collected; the generators, drop weights, gate, tutorial cells and sections follow in that order.
 * Adding, removing or moving one draw therefore changes everything generated after it.
 */
#include "tests/data/level_test_util.h"

#include "data/special_drop_names.h"

namespace oaktest {
using namespace oak;

namespace {

// Blocks whose token takes the place of the piece in the cell text. ChocolateJail is left out
// because it lies over a piece and keeps it, so the board builder places it in a branch of its
// own.
const IBlockType kReplacingBlocks[] = {
    IBlockType::Crunky_HP1,
    IBlockType::Crunky_HP3,
    IBlockType::CandyFactory_4,
    IBlockType::Crow,
    IBlockType::RescueFriend,
    IBlockType::PastryBag,
    IBlockType::MagicalCrow,
    IBlockType::Digging_HP2,
    IBlockType::Digging_HP1_Collect,
    IBlockType::Digging_HP3_Bomb2,
    IBlockType::Digging_HP2_Treasure_G1,
    IBlockType::Digging_HP1_Treasure_G2,
    IBlockType::Digging_HP3_Treasure_G3,
    IBlockType::GreenSlime,
    IBlockType::MilkCarton,
    IBlockType::SpriteDrink_3_HP2,
    IBlockType::Pocket,
    IBlockType::NumberChocolate,
    IBlockType::NumberChocolate_5,
};

// "0" means a random piece, so a list holding nothing else counts as all random. The other tokens
// cover each piece kind a fixed drop can name here.
const char* const kDropTokens[] = {"0", "N1", "N6", "N3B", "N2H", "N4V", "N5C", "N0D", "N0W", "N0R", "N0O", "E"};

// Next(n) yields 0 to n - 1, so Chance(rng, 10) is true for one value in ten. It uses up one draw
// whatever the result, and oneIn must be at least 1.
bool Chance(engine::Random& rng, int oneIn) { return rng.Next(oneIn) == 0; }

}  // namespace

MapBoardData RandomValidBoard(engine::Random& rng, GoalTarget goal) {
  MapBoardData b;
  std::vector<BoardPosition> fixedGens, specialGens;
  // Only these two goals get bring-down generators and goal cells. For the other goals the two
  // draws are skipped as well, so equal seeds give different boards once the goal differs.
  bool bringDown = goal == GoalTarget::BringDown || goal == GoalTarget::CollectCracker;

  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      if (Chance(rng, 10)) {
        // A hole ends the work for this cell: it keeps its default fields and can't become a
        // generator, since the generator draws sit at the end of the loop body.
        b.slots[x][y] = false;
        continue;
      }
      // Values 0 to 10 set a piece and 11 to 19 leave the default random cell, so 9 of 20 cells
      // stay random before blocks are added.
      switch (rng.Next(20)) {
        case 0: b.SetChip(x, y, ChipType::Empty, 0); break;
        // Range leaves out its upper bound, so this draws 1 to 6, and the case below draws 9 or
        // 10.
        case 1: b.SetChip(x, y, ChipType::SimpleChip, rng.Range(1, 7)); break;
        case 2: b.SetChip(x, y, ChipType::SimpleChip, rng.Range(9, 11)); break;
        case 3: b.SetChip(x, y, ChipType::SimpleBomb, rng.Range(0, 7)); break;
        case 4: b.SetChip(x, y, ChipType::HBomb, rng.Range(1, 7)); break;
        case 5: b.SetChip(x, y, ChipType::VBomb, rng.Range(1, 7)); break;
        case 6: b.SetChip(x, y, ChipType::Chip2x2, rng.Range(1, 7)); break;
        case 7: b.SetChip(x, y, ChipType::BringDown, 0); break;
        case 8: b.SetChip(x, y, ChipType::RainbowBomb, 0); break;
        case 9: b.SetChip(x, y, ChipType::ChamelonChip, 0); break;
        case 10: b.SetChip(x, y, ChipType::OreoCracker, 0); break;
        default: break;
      }
      // One cell in six gets a replacing block. The jail is drawn only for the rest, so it lands
      // on 5/6 * 1/8, about one cell in ten.
      if (Chance(rng, 6)) {
        IBlockType t = kReplacingBlocks[rng.Next(static_cast<int>(std::size(kReplacingBlocks)))];
        b.SetBlock(x, y, t);
        // The block token stands in for the piece, so the piece under it is not kept.
        b.chips[x][y] = 0;
        // A special piece is a colour in chips plus a kind in powerUps. Clearing the colour alone
        // would leave, say, a line bomb's kind under the block.
        b.powerUps[x][y] = 0;
        if (IsNumberChocolate(t)) b.inOrder[x][y] = rng.Range(0, 6);
        // Both parameters are set or neither, which matches the two forms of the token, "O6" and
        // "O6.2.3".
        if (t == IBlockType::PastryBag && Chance(rng, 2)) {
          b.param1[x][y] = rng.Range(0, 5);
          b.param2[x][y] = rng.Range(1, 4);
        }
      } else if (Chance(rng, 8)) {
        b.SetBlock(x, y, IBlockType::ChocolateJail);
      }
      if (Chance(rng, 4)) {
        // The lock is drawn only along with a direction, so a locked cell here has had its
        // direction drawn too.
        b.dropDirection[x][y] = static_cast<DropDirection>(rng.Next(4));
        b.dropLock[x][y] = Chance(rng, 3);
      }
      // Both sides run from 1 to 8, and many pairs are no known size. SetRescueBear stores Null
      // for those: 2 by 4 is kept, 3 by 3 is not.
      if (Chance(rng, 15)) b.SetRescueBear(x, y, rng.Range(1, 9), rng.Range(1, 9));
      b.SetRockCandy(x, y, Chance(rng, 3) ? rng.Range(1, 3) : 0);
      b.jellyTile[x][y] = Chance(rng, 4);
      b.milkTile[x][y] = Chance(rng, 8);
      if (bringDown) {
        b.bringDownGenerator[x][y] = Chance(rng, 8);
        b.bringDownGoal[x][y] = Chance(rng, 8);
      }
      if (Chance(rng, 6)) {
        // The next cell is any of the 81, even this one, so the rails need not join into a path.
        // An image is given only where a rail exists.
        b.SetRailNextPosition(x, y, rng.Next(9), rng.Next(9));
        if (Chance(rng, 2)) b.railImage[x][y] = rng.Range(1, 17);
      }
      b.safeObsSlot[x][y] = Chance(rng, 8);
      if (Chance(rng, 8)) b.tunnel[x][y] = rng.Range(1, 13);
      if (Chance(rng, 8)) {
        b.ribbon[x][y] = rng.Range(1, 31);
        if (Chance(rng, 2)) b.knot[x][y] = rng.Range(1, 13);
      }
      if (Chance(rng, 8)) {
        b.yarn[x][y] = true;
        if (Chance(rng, 2)) b.clothButton[x][y] = rng.Range(1, 13);
      }
      b.wallsH[x][y] = Chance(rng, 7);
      b.wallsV[x][y] = Chance(rng, 7);
      // The two lists are drawn independently, so one cell can hold both kinds of generator.
      if (Chance(rng, 5)) fixedGens.emplace_back(x, y);
      if (Chance(rng, 7)) specialGens.emplace_back(x, y);
    }
  }

  // Generators are added in a random order: the writer must keep it.
  rng.Shuffle(fixedGens);
  rng.Shuffle(specialGens);
  for (const auto& pos : fixedGens) {
    // The generator is added before the draw below, so that one without fixed drops still exists
    // on the board.
    b.AddGeneratorDropList(pos);
    if (Chance(rng, 3)) continue;  // all random: not listed in the drop text
    for (int i = 0; i < kMaxDropList; ++i) {
      b.SetGeneratorDropBlock(pos, i, kDropTokens[rng.Next(static_cast<int>(std::size(kDropTokens)))]);
    }
  }
  for (const auto& pos : specialGens) {
    b.AddGeneratorSpecialDropList(pos);
    if (Chance(rng, 3)) continue;  // no weights: an empty entry of the drop text
    int n = rng.Range(1, 6);
    for (int k = 0; k < n; ++k) {
      // Index and name come from the same table, which keeps each weight in the entry of its own
      // piece; entry 18 is "N1B", for example. An index can repeat, so n is only the upper limit
      // of filled entries.
      int index = rng.Next(kMaxDropProbList);
      b.SetGeneratorSpecialDropBlock(pos, index, std::string(kSpecialDropNames[index]), rng.Range(1, 60));
    }
  }

  for (auto& w : b.dropBlockProb) w = Chance(rng, 3) ? 0 : rng.Range(1, 41);
  // All four gate values are drawn together or stay at their default of -1, so a gate never has an
  // entrance without an exit.
  if (Chance(rng, 2)) {
    b.gateEnterX = rng.Next(9);
    b.gateEnterY = rng.Next(9);
    b.gateExitX = rng.Next(9);
    b.gateExitY = rng.Next(9);
  }
  if (Chance(rng, 3)) {
    b.tutorial1X = rng.Next(9);
    b.tutorial1Y = rng.Next(9);
    b.tutorial2X = rng.Next(9);
    b.tutorial2Y = rng.Next(9);
  }
  for (int i = rng.Next(3); i > 0; --i) {
    // The direction runs from -1 to 3. AddMovingSlot ignores a second section at the same start
    // cell, so the board may end up with fewer than were drawn.
    b.AddMovingSlot(rng.Next(9), rng.Next(9), static_cast<MovingDirection>(rng.Range(-1, 4)), rng.Range(1, 5),
                    rng.Range(1, 5), rng.Range(1, 4));
  }
  for (int i = rng.Next(3); i > 0; --i) {
    int size = rng.Range(2, 5);
    // The first argument must agree with the size: true for 2 and 4, false for 3.
    b.AddRotationSlot(size % 2 == 0, rng.Next(9), rng.Next(9), size, Chance(rng, 2));
  }
  return b;
}

MapData RandomValidLevel(engine::Random& rng) {
  static const GoalTarget kGoals[] = {GoalTarget::Score,          GoalTarget::BringDown, GoalTarget::RescueVS,
                                      GoalTarget::Jelly,          GoalTarget::Digging,   GoalTarget::CollectCracker,
                                      GoalTarget::RescueGingerMan};
  static const char* const kGoalTokens[] = {"N1", "N4", "J", "B", "O1", "O2.1", "N0D", "RB", "N0W", "O13.2"};
  MapData m;
  m.gid = rng.Range(1, 200);
  m.target = kGoals[rng.Next(static_cast<int>(std::size(kGoals)))];
  m.moveCount = rng.Range(5, 60);
  // The three ranges meet without overlapping, at most 1999, 5999 and 19999, so the star scores
  // always rise.
  m.scorePoint = {rng.Range(100, 2000), rng.Range(2000, 6000), rng.Range(6000, 20000)};
  m.bonusOpenConditionLevel = rng.Next(4);
  m.bonusOpenConditionStarCount = rng.Next(40);
  int goals = rng.Next(kMaxCollect + 1);
  // Goals fill the array from the front without gaps. The same token can be drawn twice.
  for (int i = 0; i < goals; ++i) {
    m.collectBlocks[i] =
        MapDataCollectBlock(kGoalTokens[rng.Next(static_cast<int>(std::size(kGoalTokens)))], rng.Range(1, 80));
  }
  m.reducingMoveCount = Chance(rng, 3) ? rng.Range(1, 6) : 0;
  // The mode text holds only the parameters of the level's own goal. A value set for another goal
  // would be lost on writing, and a comparison after reading back would fail.
  if (m.target == GoalTarget::BringDown || m.target == GoalTarget::CollectCracker) {
    m.keepShowBringDownObjectCount = rng.Range(1, 5);
    for (auto& p : m.dropBringDownProb) p = rng.Range(0, 60);
  } else if (m.target == GoalTarget::RescueVS) {
    for (auto& p : m.bossThrowObsProbs) p = rng.Range(0, 30);
  } else if (m.target == GoalTarget::Digging) {
    m.diggingScrollDirection = rng.Range(1, 5);
  }
  // A new level already owns one board. Without the clear there would be two to four boards, the
  // first of them not random.
  m.listBoardData.clear();
  for (int i = rng.Range(1, 4); i > 0; --i) m.listBoardData.push_back(RandomValidBoard(rng, m.target));
  return m;
}

}  // namespace oaktest
