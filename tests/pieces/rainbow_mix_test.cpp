// The rainbow combinations on boards written as level text: rainbow with a special (the colour's
// chips turned into that special one by one, then every special of the kind fired one by one),
// two rainbows (rings over the whole board, each cell crushed once) and the candy-pack variant.
// Each ends with an idle board, every counter at 0 and no piece outside a cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/pool/pools.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/chip2x2.h"
#include "pieces/chocolate_jail.h"
#include "pieces/generic_block.h"
#include "pieces/rainbow_mix_effects.h"
#include "pieces/rock_candy.h"
#include "pieces/spawn_string_block.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardText;
using Cell = std::pair<int, int>;
using Cells = std::set<Cell>;

// Level text counts colours from 1 and pieces from 0, so the token N5 makes a chip with id 4.
constexpr int kBlue = 4;

// A test builds a board from Board(), settles it, starts the effect with Combine() and steps
// frames until Gone(). Tests then close with ExpectIdleAndClean(), which relies on falling being
// unlocked again so that the board can settle.
class RainbowMix : public oaktest::PiecesTest {
 protected:
  // A 9 x 9 board of colours 0..2 with no match ((x + 2y) mod 3), generators on the top row;
  // `cells` overrides single cells (level tokens).
  static std::string Board(const std::map<Cell, std::string>& cells = {}, const std::string& extra = "") {
    std::map<Cell, std::string> all;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        auto it = cells.find({x, y});
        // One step right changes the colour by 1 and one step up by 2, modulo 3, so neighbours
        // never share a colour and no run can form. Column 0 reads 0, 2, 1, 0 from the bottom. The
        // token number is the colour plus 1.
        std::string t = it != cells.end() ? it->second : "N" + std::to_string(1 + (x + 2 * y) % 3);
        // The generator is also added to overridden cells of the top row, and `extra` follows it:
        // an override "N1W" at y = 8 with ":B2" becomes "N1W:G:B2".
        if (y == 8) t += ":G";
        all[{x, y}] = t + extra;
      }
    }
    return BoardText(all);
  }

  // What the board's swap does with two combining pieces: both go without effects and the
  // pair's effect takes the cell of the piece dragged onto. A rainbow takes the other's colour.
  BombMixEffect* Combine(Cell dragged, Cell onto, std::optional<int> forceTarget = std::nullopt) {
    Chip* a = ChipAt(dragged.first, dragged.second);
    Chip* b = ChipAt(onto.first, onto.second);
    EXPECT_TRUE(a && b);
    // The caller gets null and has to assert on it. The expectation above has already recorded the
    // failure.
    if (!a || !b) return nullptr;
    int targetId = a->id, subId = b->id;
    // The target colour starts as that of the dragged piece, which is right when the rainbow is
    // the piece dragged onto. When the rainbow itself is dragged, the ids change places: N2W onto
    // N5B turns target 1, sub 4 into target 4, sub 1.
    if (a->chipType == ChipType::RainbowBomb && b->chipType != ChipType::RainbowBomb) std::swap(targetId, subId);
    if (forceTarget) targetId = *forceTarget;
    // Kinds and cells are read before the pieces are hidden, because afterwards the pieces can no
    // longer be relied on to tell them.
    const ChipType ka = a->chipType, kb = b->chipType;
    SlotForChip* from = a->parentSlot.Get();
    SlotForChip* to = b->parentSlot.Get();
    a->HideChip(true);
    b->HideChip(true);
    BombMixEffect::Mix(ka, kb, to, from, targetId, subId, Side::Null);
    // The effect is itself a piece sitting in the target cell, so it is looked up like any chip.
    // The cast gives null if something else, or nothing, is there.
    return dynamic_cast<BombMixEffect*>(ChipAt(onto.first, onto.second));
  }

  // An effect can end by being destroyed, which empties the reference, or by having its object
  // switched off, so both count.
  static bool Gone(const engine::Ref<BombMixEffect>& e) { return !e || !e->gameObject()->activeSelf(); }

  void ExpectIdleAndClean(const std::string& what) {
    // The board has to settle first, because the counters are legitimately above 0 while pieces
    // still move.
    EXPECT_TRUE(Settle(10)) << what << "\n" << Picture();
    ExpectAllCountersZero(what);
    EXPECT_EQ(PiecesOutsideCells(), 0) << what;
  }

  ChipType KindAt(Cell c) const {
    Chip* p = ChipAt(c.first, c.second);
    // A piece that is already being destroyed reads as None, so a bomb that has just fired is no
    // longer reported as a bomb.
    return p && !p->destroing ? p->chipType : ChipType::None;
  }
};

// ---------------------------------------------------------------- rainbow with a special

TEST_F(RainbowMix, ABlueAreaBombTurnsEveryBlueChipIntoABombThenFiresEveryAreaBomb) {
  // Blue chips and the red bomb stand outside each other's blast, so each fires in its own turn.
  const Cells blue{{8, 0}, {4, 4}, {0, 6}, {8, 6}};
  // The red bomb at (0, 0) is there from the start and has another colour, so it must fire without
  // ever being a conversion target.
  std::map<Cell, std::string> cells{{{0, 0}, "N1B"}, {{4, 1}, "N2W"}, {{4, 0}, "N5B"}};
  for (Cell c : blue) cells[c] = "N5";
  Build(Board(cells));
  ASSERT_TRUE(Settle()) << Picture();

  // Taken before Combine(), which already performs the first conversion.
  const double start = engine::Time::time();
  engine::Ref<BombMixEffect> effect = Combine({4, 1}, {4, 0});
  ASSERT_TRUE(effect);
  ASSERT_NE(dynamic_cast<RainbowBombMixEffect*>(effect.Get()), nullptr);

  std::map<Cell, double> converted, fired;
  // The red bomb is entered in advance: its firing is then timed like the others, but it never
  // appears in `converted`.
  std::map<Cell, engine::Ref<Chip>> bombOf{{{0, 0}, ChipAt(0, 0)}};
  Cells everBomb;
  bool idleWhileWorking = false;
  auto look = [&] {
    const double t = engine::Time::time() - start;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        Chip* c = ChipAt(x, y);
        if (c && !c->destroing && c->chipType == ChipType::SimpleBomb) {
          everBomb.insert({x, y});
          // Only the first sighting is stored, so `converted` keeps the time at which the bomb
          // appeared.
          if (!bombOf.count({x, y})) {
            bombOf[{x, y}] = c;
            converted[{x, y}] = t;
            EXPECT_EQ(c->id, kBlue);
          }
        }
      }
    }
    for (auto& [cell, ref] : bombOf) {
      Chip* c = ref.Get();
      // A bomb has fired once its reference is empty, it is being destroyed, or its cell no longer
      // holds it. The first such moment is kept.
      if (!fired.count(cell) && (!c || c->destroing || ChipAt(cell.first, cell.second) != c)) fired[cell] = t;
    }
  };
  look();  // the first conversion happens as the effect starts
  while (!Gone(effect) && engine::Time::time() - start < 6) {
    // Steps of 0.005 s are fine enough to measure intervals of 0.1 s; the tolerance of 0.015 s
    // used below is three such steps.
    RunFrames(1, 0.005);
    look();
    // Converted pieces wait to land while falling is locked, so the matching count is what shows
    // whether the effect itself keeps the board busy.
    if (!Gone(effect) && (gm->busy.matching == 0 || gm->CanIWait())) idleWhileWorking = true;
  }
  ASSERT_TRUE(Gone(effect)) << "the effect ends";
  EXPECT_FALSE(idleWhileWorking) << "the board is busy while the effect works";

  Cells expectedBombs = blue;
  expectedBombs.insert({0, 0});
  EXPECT_EQ(everBomb, expectedBombs) << "only the blue simple chips were converted";
  ASSERT_EQ(converted.size(), blue.size());
  // Four converted bombs and the red one make five. This has to be an assert, because the firing
  // loop below indexes expectedOrder, which has five entries, by position in byFiring.
  ASSERT_EQ(fired.size(), blue.size() + 1) << "every area bomb, of any colour, exploded";

  std::vector<std::pair<double, Cell>> byConversion;
  // With the time first in the pair, sorting gives the order in time, and the cell only breaks
  // ties.
  for (auto& [cell, t] : converted) byConversion.push_back({t, cell});
  std::sort(byConversion.begin(), byConversion.end());
  for (size_t i = 1; i < byConversion.size(); ++i) {
    EXPECT_NEAR(byConversion[i].first - byConversion[i - 1].first, 0.1, 0.015) << "one conversion every 0.1 s";
  }
  // Firing order: the bomb that was there first, then the new ones in conversion order.
  std::vector<Cell> expectedOrder{{0, 0}};
  for (auto& [t, cell] : byConversion) expectedOrder.push_back(cell);
  std::vector<std::pair<double, Cell>> byFiring;
  for (auto& [cell, t] : fired) byFiring.push_back({t, cell});
  std::sort(byFiring.begin(), byFiring.end());
  for (size_t i = 0; i < byFiring.size(); ++i) {
    EXPECT_EQ(byFiring[i].second, expectedOrder[i]) << i;
    if (i > 0) { EXPECT_NEAR(byFiring[i].first - byFiring[i - 1].first, 0.1, 0.015) << "one firing every 0.1 s"; }
  }
  // The last conversion is followed by its own 0.1 s step and then by the 0.3 s pause, so the
  // first firing comes at least 0.385 s after it, tolerance included.
  EXPECT_GE(byFiring.front().first - byConversion.back().first, 0.1 + 0.3 - 0.015)
      << "firing starts 0.3 s after the last conversion step";
  ExpectIdleAndClean("after rainbow + area bomb");
}

TEST_F(RainbowMix, ALineBombGivesAMixOfHorizontalAndVerticalBombs) {
  const Cells blue{{0, 0}, {2, 1}, {5, 0}, {7, 2}, {1, 4}, {6, 5}, {3, 7}, {8, 7}};
  // Fixed seeds make the random choice of direction repeatable, so a run that gives both kinds
  // keeps doing so.
  for (uint64_t seed : {1u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    std::map<Cell, std::string> cells{{{4, 3}, "N2W"}, {{4, 2}, "N5H"}, {{0, 8}, "N3V"}};
    for (Cell c : blue) cells[c] = "N5";
    Build(Board(cells));
    ASSERT_TRUE(Settle()) << Picture();
    // Seeded after the board has settled and right before the effect starts, so random draws made
    // while settling do not shift the sequence.
    engine::Random::Global().Seed(seed);
    engine::Ref<Chip> existing = ChipAt(0, 8);
    engine::Ref<BombMixEffect> effect = Combine({4, 3}, {4, 2});
    ASSERT_TRUE(effect);

    std::map<Cell, ChipType> kindOf;
    auto look = [&] {
      for (Cell c : blue) {
        const ChipType k = KindAt(c);
        // Only line bomb kinds are stored, and only once, so a later change in the cell does not
        // overwrite the kind first seen.
        if (!kindOf.count(c) && (k == ChipType::HBomb || k == ChipType::VBomb)) kindOf[c] = k;
      }
    };
    look();
    // The conversions end 0.3 s before the first firing; the kinds are read before any sweep.
    for (int i = 0; i < 100 && kindOf.size() < blue.size(); ++i) {
      // Up to 100 frames of 0.01 s give 1 s. Eight conversions 0.1 s apart, the first at the
      // start, end near 0.7 s, so the loop has room to spare.
      RunFrames(1, 0.01);
      look();
    }
    ASSERT_EQ(kindOf.size(), blue.size()) << Picture();
    int h = 0, v = 0;
    for (auto& [c, k] : kindOf) (k == ChipType::HBomb ? h : v)++;
    EXPECT_GT(h, 0);
    EXPECT_GT(v, 0);
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (!blue.count({x, y}) && Cell{x, y} != Cell{0, 8}) {
          // (0, 8) is left out because the level itself put a vertical bomb there. A line bomb in
          // another cell would mean that a chip of the wrong colour was converted.
          const ChipType k = KindAt({x, y});
          EXPECT_TRUE(k != ChipType::HBomb && k != ChipType::VBomb) << "not a target: " << x << "," << y;
        }

    ASSERT_TRUE(RunUntil([&] { return Gone(effect); }, 6));
    EXPECT_TRUE(!existing || existing->destroing || ChipAt(0, 8) != existing.Get())
        << "the line bomb of another colour was fired too";
    for (Cell c : blue) {
      const ChipType k = KindAt(c);
      EXPECT_TRUE(k != ChipType::HBomb && k != ChipType::VBomb) << "every converted bomb fired";
    }
    ExpectIdleAndClean("after rainbow + line bomb");
    // The next seed builds its own board, so this one has to go first.
    bm->RemoveBoard();
  }
}

TEST_F(RainbowMix, A2x2ChipTurnsTheColourInto2x2ChipsThatReserveTargetsAtOnceAndFly) {
  const Cells blue{{0, 0}, {8, 0}, {0, 5}, {8, 5}};
  std::map<Cell, std::string> cells{{{4, 3}, "N2W"}, {{4, 2}, "N5C"}, {{8, 8}, "N1C"}};
  for (Cell c : blue) cells[c] = "N5";
  Build(Board(cells));
  ASSERT_TRUE(Settle()) << Picture();
  engine::Ref<Chip> other2x2 = ChipAt(8, 8);
  // A 2x2 chip the level placed keeps the target it reserved when it was made.
  Slot* otherTarget = dynamic_cast<Chip2x2*>(other2x2.Get())->_tartgetSlot.Get();
  gm->life.isLockDrop = true;  // nothing falls: the cells the flights crushed stay empty to read back
  engine::Ref<BombMixEffect> effect = Combine({4, 3}, {4, 2});
  ASSERT_TRUE(effect);

  std::map<Cell, engine::Ref<Slot>> reserved;
  bool flew = false;
  auto look = [&] {
    for (Cell c : blue) {
      auto* chip = dynamic_cast<Chip2x2*>(ChipAt(c.first, c.second));
      // Each chip is examined at its first sighting only, which is what makes this a check that
      // the target is held from the start rather than picked up later.
      if (!chip || chip->destroing || reserved.count(c)) continue;
      Slot* t = chip->_tartgetSlot.Get();
      EXPECT_NE(t, nullptr) << "a converted chip holds its target from the start";
      if (t) { EXPECT_TRUE(t->_isTargeting); }
      reserved[c] = t;
    }
    // The count is above 0 only while something is in flight, so it is sampled at every look; by
    // the end it is back at 0.
    if (gm->busy.homingBlockCount > 0) flew = true;
  };
  look();
  for (int i = 0; i < 100 && reserved.size() < blue.size(); ++i) {
    RunFrames(1, 0.01);
    look();
  }
  ASSERT_EQ(reserved.size(), blue.size());
  std::set<Slot*> distinct;
  // Two chips sharing a target would collapse into one entry and make the set smaller than the
  // number of blue chips.
  for (auto& [c, t] : reserved) distinct.insert(t.Get());
  EXPECT_EQ(distinct.size(), blue.size()) << "each chip aims at its own cell";

  ASSERT_TRUE(RunUntil(
      [&] {
        look();
        // Both conditions are needed: the effect can be over while chips are still in the air, and
        // their targets are not crushed until they land.
        return Gone(effect) && gm->busy.homingBlockCount == 0;
      },
      8));
  EXPECT_TRUE(flew);
  for (auto& [c, t] : reserved) {
    Slot* s = t.Get();
    ASSERT_NE(s, nullptr);
    Chip* left = s->GetChip();
    EXPECT_TRUE(!left || left->destroing) << "flight target " << s->x << "," << s->y << " was crushed";
  }
  EXPECT_EQ(ChipAt(8, 8), other2x2.Get()) << "a 2x2 chip already on the board is left alone";
  EXPECT_FALSE(other2x2->destroing);
  // Falling is unlocked only after the targets have been read back, since a refill would hide
  // whether they were crushed. Without the unlock the board could not settle in the next call.
  gm->life.isLockDrop = false;
  ExpectIdleAndClean("after rainbow + 2x2");
  // The comparison covers both directions: the target of the untouched 2x2 chip must still be
  // marked, and no other cell may keep a leftover mark.
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) EXPECT_EQ(At(x, y)->_isTargeting, At(x, y) == otherTarget) << x << "," << y;
}

TEST_F(RainbowMix, WithoutAColourTheMostFrequentCrushableSimpleChipColourIsTaken) {
  // The plain pattern holds 27 chips of each of the colours 0, 1 and 2.
  struct Case {
    const char* name;
    std::map<Cell, std::string> cells;
    std::vector<Cell> uncrushable;
    int expected;
  };
  // In the second case two chips of colour 0 become line bombs, leaving 25, 27 and 27, and the tie
  // goes to the lower colour, 1. In the third, two cells of colour 0 and two of colour 1 cannot be
  // crushed, leaving 25, 25 and 27, so colour 2 wins.
  const Case cases[] = {
      {"three-way tie: the lowest colour", {}, {}, 0},
      {"specials do not count: colour 0 has 25 simple chips", {{{0, 0}, "N1H"}, {{3, 0}, "N1V"}}, {}, 1},
      {"cells that cannot be crushed do not count", {}, {{0, 0}, {3, 0}, {1, 0}, {4, 0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(Board(c.cells));
    ASSERT_TRUE(Settle()) << Picture();
    for (Cell u : c.uncrushable) At(u.first, u.second)->canBeCrush = false;
    EXPECT_EQ(RainbowBombMixEffect::MostFrequentSimpleColour(), c.expected);
    bm->RemoveBoard();
  }

  // The effect with colour -1 converts that colour. Rainbow and bomb replace one chip of colour
  // 0 and one of colour 1, which leaves colour 2 ahead.
  Build(Board({{{4, 0}, "N6W"}, {{4, 1}, "N6B"}}));
  ASSERT_TRUE(Settle()) << Picture();
  gm->life.isLockDrop = true;
  // The -1 replaces the bomb's own colour, 5, which no simple chip on this board has.
  engine::Ref<BombMixEffect> effect = Combine({4, 0}, {4, 1}, -1);
  ASSERT_TRUE(effect);
  std::set<int> colours;
  // Fifty frames of 0.01 s cover about half a second, enough for several conversions. Colours are
  // collected as a set, so a single bomb of a wrong colour would show.
  for (int i = 0; i < 50; ++i) {
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (KindAt({x, y}) == ChipType::SimpleBomb) colours.insert(ChipAt(x, y)->id);
    RunFrames(1, 0.01);
  }
  EXPECT_EQ(colours, std::set<int>{2});
  ASSERT_TRUE(RunUntil([&] { return Gone(effect); }, 10));
  gm->life.isLockDrop = false;
  ExpectIdleAndClean("after rainbow + area bomb without a colour");
}

TEST_F(RainbowMix, ATargetGoneBeforeItsTurnAndASpecialRemovedMeanwhileAreSkipped) {
  const Cells blue{{8, 0}, {4, 4}, {0, 6}, {8, 6}};
  std::map<Cell, std::string> cells{{{0, 0}, "N1B"}, {{4, 1}, "N2W"}, {{4, 0}, "N5B"}};
  for (Cell c : blue) cells[c] = "N5";
  Build(Board(cells));
  ASSERT_TRUE(Settle()) << Picture();
  gm->life.isLockDrop = true;
  engine::Ref<BombMixEffect> effect = Combine({4, 1}, {4, 0});
  ASSERT_TRUE(effect);
  // One blue chip still waiting for its turn is destroyed, the red bomb leaves the board for good.
  Cell crushed{-1, -1};
  // The first conversion has already happened inside Combine(), so one blue chip is a bomb by now.
  // The loop picks one of those that are still simple chips, whichever the effect chose to start
  // with.
  for (Cell c : blue)
    if (KindAt(c) == ChipType::SimpleChip) crushed = c;
  ASSERT_NE(crushed.first, -1);
  ChipAt(crushed.first, crushed.second)->DestroyChip(-1, Side::Null, false, false);
  engine::Ref<Chip> red = ChipAt(0, 0);
  // The bomb is detached from its cell before its object is destroyed, so the cell is not left
  // pointing at it.
  red->ParentRemove();
  engine::GameObject::Destroy(red->gameObject());
  RunFrames(1);
  ASSERT_FALSE(red) << "the removed special reads as none";

  bool crushedBecameBomb = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Checked in every frame, because a bomb made by mistake would have fired and vanished by
        // the time the effect ends.
        if (KindAt(crushed) == ChipType::SimpleBomb) crushedBecameBomb = true;
        return Gone(effect);
      },
      6));
  EXPECT_FALSE(crushedBecameBomb);
  for (Cell c : blue) {
    if (c == crushed) continue;
    EXPECT_NE(KindAt(c), ChipType::SimpleBomb) << "the other converted chips all fired";
  }
  gm->life.isLockDrop = false;
  ExpectIdleAndClean("after the skipped pieces");
}

TEST_F(RainbowMix, AJailedSpecialFiresOnlyWhenItsJailBreaksAndTheJailTakesOneHit) {
  // A block over the piece that outlasts one hit (a two-layer stand-in in place of the jail)
  // keeps its piece: the special under it does not fire.
  struct Case {
    bool holds;
    bool fires;
  };
  // First the real jail, which breaks at one hit and frees the bomb, then the two-layer block,
  // which holds.
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.holds);
    // A single blue chip, far from the jailed bomb, keeps the blast of the converted bomb from
    // reaching the jail and adding a hit.
    Build(Board({{{0, 0}, "N1B:O1"}, {{4, 1}, "N2W"}, {{4, 0}, "N5B"}, {{8, 6}, "N5"}}));
    ASSERT_TRUE(Settle()) << Picture();
    BlockInterface* jail = dynamic_cast<ChocolateJail*>(At(0, 0)->GetBlock());
    ASSERT_NE(jail, nullptr);
    GenericBlock* layered = nullptr;
    if (c.holds) {
      engine::GameObject::Destroy(jail->gameObject());
      engine::GameObject* go = engine::GameObject::Create("Layered", At(0, 0)->gameObject());
      go->Add<engine::SpriteRenderer>("block_hp2");
      layered = go->Add<GenericBlock>();
      layered->blockType = IBlockType::Crunky_HP2;
      // The cell and the block have to refer to each other, and the kind has to be set, before
      // Initialize() runs.
      At(0, 0)->SetBlock(layered);
      layered->slot = At(0, 0);
      layered->Initialize();
      // The old jail has been destroyed, so the pointer moves to its replacement, which the check
      // after the effect compares with the cell's block.
      jail = layered;
    }
    engine::Ref<Chip> jailed = ChipAt(0, 0);
    ASSERT_EQ(jailed->chipType, ChipType::SimpleBomb);
    engine::Ref<BombMixEffect> effect = Combine({4, 1}, {4, 0});
    ASSERT_TRUE(RunUntil([&] { return Gone(effect); }, 6));
    if (c.fires) {
      EXPECT_TRUE(RunUntil([&] { return At(0, 0)->GetBlock() == nullptr; }, 2)) << "the broken jail goes";
      EXPECT_TRUE(jailed->destroing || ChipAt(0, 0) != jailed.Get()) << "the freed bomb fired";
    } else {
      ASSERT_EQ(At(0, 0)->GetBlock(), jail);
      // Two layers less one hit leave 1. A second hit from firing the piece underneath would have
      // used up the block.
      EXPECT_EQ(layered->layers, 1) << "one hit, not one for the effect and one for the piece";
      EXPECT_EQ(ChipAt(0, 0), jailed.Get());
      EXPECT_FALSE(jailed->destroing) << "a bomb still jailed does not fire";
    }
    ExpectIdleAndClean("after a jailed special");
    bm->RemoveBoard();
  }
}

// ---------------------------------------------------------------- two rainbows and the candy pack

TEST_F(RainbowMix, RingsCrushEveryCellOnceAndOnlyRingsThatCrushSomethingTakeTime) {
  struct Case {
    const char* name;
    std::string board;
    Cell dragged, onto;
    bool candyPack;
    int ringsWithCells;  // each costs 0.1 s
  };
  // Six columns with cells only at 0, 1 and 5. Seen from column 0, ring 1 and ring 5 hold a cell
  // and rings 2 to 4 are empty, hence the expected count of 2.
  const std::string sparse = oaktest::BoardRows({"N1W:G:B2 N2W:G:B2 x x x N3:G:B2"});
  // The ring counts follow the straight-line distance to the farthest cell: from (4, 4) to a
  // corner it is about 5.7, so 6 rings, and from (0, 0) to (8, 8) about 11.3, so 12. ":B2" puts a
  // two-level rock candy under each cell as a hit counter.
  const Case cases[] = {
      {"centre of 9 x 9: rings 1..6 reach every cell",
       Board({{{4, 4}, "N1W"}, {{4, 5}, "N2W"}}, ":B2"),
       {4, 5},
       {4, 4},
       false,
       6},
      {"corner of 9 x 9: rings 1..12", Board({{{0, 0}, "N1W"}, {{1, 0}, "N2W"}}, ":B2"), {1, 0}, {0, 0}, false, 12},
      {"gap of missing cells: rings 2..4 are free", sparse, {1, 0}, {0, 0}, false, 2},
      {"candy pack from the centre", Board({}, ":B2"), {0, 0}, {4, 4}, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.board);
    ASSERT_TRUE(Settle()) << Picture();
    engine::Ref<engine::Transform> camera;
    engine::Vector3 cameraAt{};
    double start = engine::Time::time();
    engine::Ref<BombMixEffect> effect;
    if (c.candyPack) {
      engine::GameObject* cam = engine::GameObject::Create("Camera");
      // Only the candy pack case gets a camera. Its resting position is stored first, so that both
      // the shake and the return can be measured against it.
      gm->scene.GameEffectCamera = cam->Add<engine::Camera>();
      camera = cam->transform();
      cameraAt = camera->position();
      // The booster places its own effect into a cell and starts the variant.
      engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(SpawnStringBlockType::RainbowRainbowMixEffect);
      ASSERT_NE(obj, nullptr);
      auto* e = obj->Get<RainbowRainbowMixEffect>();
      ASSERT_NE(e, nullptr);
      // The piece in the cell has to leave before the effect takes its place through SetChip().
      ChipAt(c.onto.first, c.onto.second)->HideChip(false);
      At(c.onto.first, c.onto.second)->SetChip(e);
      effect = e;
      start = engine::Time::time();
      e->BoosterKingCandyEffect();
    } else {
      effect = Combine(c.dragged, c.onto);
      ASSERT_NE(dynamic_cast<RainbowRainbowMixEffect*>(effect.Get()), nullptr);
    }
    bool shook = false;
    while (!Gone(effect) && engine::Time::time() - start < 6) {
      RunFrames(1, 0.005);
      if (camera && (camera->position() - cameraAt).Magnitude() > 1) shook = true;
    }
    ASSERT_TRUE(Gone(effect));
    const double took = engine::Time::time() - start;
    // Two rainbows wait 2.5 s first, the candy pack does not. From the centre that gives 2.5 +
    // 0.12 + 0.6 = 3.22 s, and 0.72 s for the candy pack; the sparse row takes 2.82 s.
    const double expected = (c.candyPack ? 0 : 2.5) + 0.12 + 0.1 * c.ringsWithCells;
    EXPECT_GE(took, expected - 0.01);
    // Each wait may overrun by about one 0.005 s frame, hence an allowance per ring. For the
    // sparse row it is 0.006 * 5 = 0.03 s, so even one empty ring costing 0.1 s would fail.
    EXPECT_LE(took, expected + 0.006 * (c.ringsWithCells + 3)) << "rings that crush nothing add no wait";
    // Read back before anything refills: every cell was crushed, each exactly once.
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        Slot* s = At(x, y);
        // The sparse row has gaps, and a missing cell has nothing to check.
        if (!s) continue;
        Chip* left = s->GetChip();
        EXPECT_TRUE(!left || left->destroing) << x << "," << y;
        ASSERT_NE(s->rockCandy.Get(), nullptr);
        // The candy starts at level 2 and loses one level per crush: 1 means exactly one hit, 2
        // would mean none.
        EXPECT_EQ(s->rockCandy->level, 1) << x << "," << y;
      }
    }
    if (c.candyPack) {
      EXPECT_TRUE(shook) << "the camera shakes";
      // The shake may outlast the effect, so it gets another 1.5 s to die down before the position
      // is compared.
      RunFrames(150, 0.01);
      EXPECT_LT((camera->position() - cameraAt).Magnitude(), 0.01f) << "and comes back to rest";
      gm->scene.GameEffectCamera.Reset();
    }
    ExpectIdleAndClean(c.name);
    bm->RemoveBoard();
  }
}

TEST_F(RainbowMix, AnEffectWithoutACellEndsAtOnce) {
  Build(Board());
  ASSERT_TRUE(Settle());
  struct Case {
    SpawnStringBlockType type;
    bool candyPack;
  };
  for (Case c : {Case{SpawnStringBlockType::RainbowSimpleMixEffect, false},
                 Case{SpawnStringBlockType::RainbowRainbowMixEffect, false},
                 Case{SpawnStringBlockType::RainbowRainbowMixEffect, true}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The effect is spawned but never put into a cell, so it has nothing to work from and must
    // finish without leaving a counter raised.
    engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(c.type);
    ASSERT_NE(obj, nullptr);
    engine::Ref<BombMixEffect> e = obj->Get<BombMixEffect>();
    auto* rr = dynamic_cast<RainbowRainbowMixEffect*>(e.Get());
    if (c.candyPack) {
      // The cast result is used only for the candy pack case, whose type is the two-rainbow
      // effect, so it is not null here.
      rr->BoosterKingCandyEffect();
    } else {
      e->StartMixEffect();
    }
    RunFrames(2);
    EXPECT_TRUE(Gone(e));
    ExpectAllCountersZero("an effect without a cell");
  }
  ExpectIdleAndClean("no cell");
}

TEST_F(RainbowMix, AnEffectStoppedWithItsBoardGivesEverythingBack) {
  for (bool twoRainbows : {false, true}) {
    SCOPED_TRACE(twoRainbows);
    // One board serves both variants; only the piece at (4, 0) differs. The two blue chips give
    // the area bomb variant something to convert.
    Build(Board({{{4, 1}, "N2W"}, {{4, 0}, twoRainbows ? "N3W" : "N5B"}, {{8, 6}, "N5"}, {{0, 6}, "N5"}}));
    ASSERT_TRUE(Settle()) << Picture();
    engine::Ref<BombMixEffect> effect = Combine({4, 1}, {4, 0});
    ASSERT_TRUE(effect);
    RunFrames(10);
    // The effect must still be running and holding the matching count, or removing the board would
    // not interrupt anything.
    ASSERT_FALSE(Gone(effect));
    EXPECT_GT(gm->busy.matching, 0);
    // The board goes while the effect is in the middle of its work, so its normal ending never
    // runs. The matching count and the drop lock it took have to be given back all the same.
    bm->RemoveBoard();
    RunFrames(2);
    EXPECT_TRUE(Gone(effect));
    EXPECT_EQ(gm->busy.matching, 0);
    EXPECT_EQ(gm->busy.dropLockCount, 0);
  }
}

}  // namespace
