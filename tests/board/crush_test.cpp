// Crushing cells: pieces, cell layers and blocks through SlotCrush and BlockCrush, scoring, and
// the replacement of pieces by special pieces.
#include <gtest/gtest.h>

#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/crunky.h"
#include "pieces/rainbow_chip_mix_effect.h"
#include "pieces/rock_candy.h"
#include "pieces/spawn_string_block.h"
#include "tests/board/board_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardRows;
using oaktest::BoardText;
using oaktest::LevelText;

// Stand-ins for the special kinds, so the board's handling of them can be seen.
struct Destroyed {
  // Counts of destroyed line bombs, by the direction they had when destroyed. They are static
  // because the board creates the bombs itself from templates, so a test holds no instance to ask.
  static inline int h = 0, v = 0;
};
// One class stands for both directions. Awake copies kind into chipType, so a template has to set
// kind before Awake runs; otherwise a vertical bomb would come up as the default HBomb.
class TestLineBomb : public Chip {
 public:
  ChipType kind = ChipType::HBomb;
  void Awake() override {
    Chip::Awake();
    chipType = kind;
  }
  // This is a plain function that returns the base class's task, so the count rises at the call
  // itself, before the task has run a single frame.
  engine::Task<> DestroyChipFunction(bool isCombine) override {
    (chipType == ChipType::HBomb ? Destroyed::h : Destroyed::v) += 1;
    return Chip::DestroyChipFunction(isCombine);
  }
};
class TestRainbow : public Chip {
 public:
  void Awake() override {
    Chip::Awake();
    chipType = ChipType::RainbowBomb;
    // The id -1 lies outside the colours 0 to 5 that the line bomb templates use, so this piece
    // matches none of them.
    id = -1;
  }
};
// Takes the place of the real mix effect and records its start and target colour without calling
// the base, so none of the base's StartMixEffect work runs. The start value -99 cannot be confused
// with -1, which CrushPiece passes when no colour is given.
class TestMix : public RainbowChipMixEffect {
 public:
  static inline int started = 0, lastTarget = -99;
  void StartMixEffect() override {
    ++started;
    lastTarget = targetId;
  }
};

class Crush : public oaktest::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // The counters are static and outlive a test, so each test has to start them again from zero.
    Destroyed::h = Destroyed::v = 0;
    TestMix::started = 0;
    TestMix::lastTarget = -99;
  }
  // Has to run before Build, which creates the pieces named in the level text from these
  // templates. Names 12 to 17 are the horizontal bombs and 18 to 23 the vertical ones, one per
  // colour: k = 1 registers names 13 and 19. The lambdas take k by value because they run after
  // the loop has ended.
  void RegisterSpecialKinds() {
    for (int k = 0; k < 6; ++k) {
      engine::Templates::Register(SpawnStringBlock::Get(12 + k), [k](engine::GameObject& root) {
        root.Add<engine::SpriteRenderer>("piece_0");
        auto* b = root.Add<TestLineBomb>();
        b->kind = ChipType::HBomb;
        b->id = k;
      });
      engine::Templates::Register(SpawnStringBlock::Get(18 + k), [k](engine::GameObject& root) {
        root.Add<engine::SpriteRenderer>("piece_0");
        auto* b = root.Add<TestLineBomb>();
        b->kind = ChipType::VBomb;
        b->id = k;
      });
    }
    engine::Templates::Register("EffRainbow", [](engine::GameObject& root) { root.Add<TestRainbow>(); });
    engine::Templates::Register("RainbowChipMixEffect", [](engine::GameObject& root) { root.Add<TestMix>(); });
  }
  // Crushes one cell without its neighbours and without painting jelly. The result is SlotCrush's
  // own: true when a block took the hit, not when a piece was destroyed. The argument from is the
  // colour a rainbow bomb takes as its target, and dir is the side the hit is told to come with.
  bool CrushPiece(int x, int y, ScoreType t = ScoreType::Match3, Side dir = Side::Null, int from = -1) {
    return bm->SlotCrush(x, y, false, t, true, 0, from, dir, false, -1, false);
  }
  // The full board with generators on its top row.
  std::string FullBoard(std::map<std::pair<int, int>, std::string> cells = {}) {
    // A cell the caller names in the top row keeps the caller's text and gets no generator from
    // here.
    for (int x = 0; x < 9; ++x)
      if (!cells.count({x, 8})) cells[{x, 8}] = "R:G";
    return BoardText(cells);
  }
};

TEST_F(Crush, APieceIsDestroyedScoredAndItsCellRefilled) {
  Build(FullBoard());
  ASSERT_TRUE(Settle());
  engine::Ref<Chip> piece = ChipAt(4, 4);
  EXPECT_FALSE(CrushPiece(4, 4)) << "no block took a hit";
  EXPECT_TRUE(piece->destroing);
  EXPECT_EQ(gm->busy.matching, 1) << "a piece being destroyed keeps the board busy";
  EXPECT_EQ(gm->tally.score, 60);
  EXPECT_FALSE(gm->CanIWait());
  CrushPiece(4, 4);
  EXPECT_EQ(gm->tally.score, 120) << "the second crush scores, but the piece is destroyed once";
  EXPECT_EQ(gm->busy.matching, 1);
  RunFrames(12);  // 0.2 s: past the destruction delay
  EXPECT_FALSE(piece->gameObject()->activeSelf()) << "back in its pool";
  // The cell may be empty or already refilled at this moment; either way the old piece must have
  // left it.
  EXPECT_NE(ChipAt(4, 4), piece.Get());
  ASSERT_TRUE(Settle()) << Picture();
  EXPECT_EQ(gm->busy.matching, 0);
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

TEST_F(Crush, AnInvinciblePieceIsLeftAlone) {
  Build(FullBoard());
  ASSERT_TRUE(Settle());
  Chip* piece = ChipAt(2, 2);
  piece->SetMutekiTime(5);
  CrushPiece(2, 2);
  EXPECT_FALSE(piece->destroing);
  EXPECT_EQ(gm->tally.score, 0);
}

TEST_F(Crush, RockCandyLosesALayerPerCrushAndCountsWhenCleared) {
  Build(FullBoard({{{3, 3}, "R:B2"}}));
  // Both counts start equal, so a drop in just one of them would show.
  gm->goals.countOfEachTargetCount[8] = gm->goals.countOfEachTargetCountPreValue[8] = 5;
  CrushPiece(3, 3);
  EXPECT_EQ(At(3, 3)->rockCandy->level, 1);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[8], 5);
  // No frame has run since the first crush, so its piece is still being destroyed. ScoreType::None
  // adds nothing for a hit, which leaves the candy's 4000 as the whole gain: 60 + 4000 = 4060.
  bm->SlotCrush(3, 3, false, ScoreType::None, false, 0, -1, Side::Null, false, -1, false);
  EXPECT_EQ(At(3, 3)->rockCandy->level, 0);
  EXPECT_FALSE(At(3, 3)->IsExistRockCandy());
  EXPECT_EQ(gm->goals.countOfEachTargetCount[8], 4);
  EXPECT_EQ(gm->goals.countOfEachTargetCountPreValue[8], 4) << "a crushed candy never flies: both counts drop";
  EXPECT_EQ(gm->tally.score, 60 + 4000) << "the piece's hit and the collected candy";
  auto* r = At(3, 3)->rockCandy->gameObject()->Get<engine::SpriteRenderer>();
  EXPECT_FALSE(r->enabled());
  bm->SlotCrush(3, 3, false, ScoreType::None, false, 0, -1, Side::Null, false, -1, false);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[8], 4) << "nothing left to clear";
}

TEST_F(Crush, JellyIsPaintedOnJellyLevelsOnly) {
  LevelText lt{FullBoard()};
  lt.goal = GoalTarget::Jelly;
  Build(lt);
  // Marked as a rail by hand after the build, so the refusal further down has to come from
  // PaintJelly itself and not from the way the board was laid out.
  At(6, 6)->isRailRoad = true;
  gm->goals.countOfEachTargetCount[13] = gm->goals.countOfEachTargetCountPreValue[13] = 3;
  bm->SlotCrush(2, 2, false, ScoreType::None, false, 0, -1, Side::Null, false, -1, false);
  EXPECT_FALSE(At(2, 2)->IsPaintedJelly) << "only with doPaintJelly";
  bm->SlotCrush(2, 2, false, ScoreType::None, false, 0, -1, Side::Null, true, -1, false);
  EXPECT_TRUE(At(2, 2)->IsPaintedJelly);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[13], 2);
  EXPECT_EQ(gm->goals.countOfEachTargetCountPreValue[13], 2);
  EXPECT_FALSE(At(2, 2)->JellyLayer->enabled()) << "the layer shows after its delay";
  // 90 frames are 1.5 s at 60 frames a second. The goal counts dropped at the crush itself; the
  // picture alone waits.
  RunFrames(90);
  EXPECT_TRUE(At(2, 2)->JellyLayer->enabled());
  bm->SlotCrush(2, 2, false, ScoreType::None, false, 0, -1, Side::Null, true, -1, false);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[13], 2) << "painted once";
  At(6, 6)->PaintJelly(true);
  EXPECT_FALSE(At(6, 6)->IsPaintedJelly) << "never on a rail";

  Build(FullBoard());
  At(2, 2)->PaintJelly(true);
  EXPECT_FALSE(At(2, 2)->IsPaintedJelly) << "not a jelly level";
}

TEST_F(Crush, ACellThatCannotBeCrushedIgnoresEverything) {
  // The block sits directly above the cell under test, where a radius crush of (4, 4) would reach
  // it.
  Build(FullBoard({{{4, 5}, "O2.2"}}));
  ASSERT_TRUE(Settle());
  At(4, 4)->canBeCrush = false;
  Chip* piece = ChipAt(4, 4);
  EXPECT_FALSE(bm->SlotCrush(4, 4, true, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false));
  EXPECT_FALSE(piece->destroing);
  EXPECT_EQ(gm->tally.score, 0);
  EXPECT_EQ(static_cast<Crunky*>(At(4, 5)->GetBlock())->level, 2) << "no neighbour hit either";
}

TEST_F(Crush, ARadiusCrushOfAnEmptyCellHitsTheBlocksAroundIt) {
  // The first string is the top row, so the O2.1 of the last string stands at (1, 0), and the four
  // blocks surround the empty cell (1, 1).
  Build(BoardRows({"E O2.2 E", "O2.2 E O2.2", "E O2.1 E"}));
  At(2, 1)->canBeCrush = false;  // its block stays out of the blast
  auto layers = [&](int x, int y) { return static_cast<Crunky*>(At(x, y)->GetBlock())->level; };
  // The result speaks for the crushed cell alone: it is false although three blocks around it lose
  // a layer.
  EXPECT_FALSE(bm->SlotCrush(1, 1, true, ScoreType::None, true, 0, -1, Side::Null, false, -1, false));
  EXPECT_EQ(layers(1, 2), 1);
  EXPECT_EQ(layers(0, 1), 1);
  EXPECT_EQ(layers(2, 1), 2);
  EXPECT_EQ(At(1, 0)->GetBlock(), nullptr) << "the last layer went: the block is gone";
  EXPECT_TRUE(At(1, 0)->gravity) << "and the cell falls again";
  EXPECT_EQ(bm->boardData->blocks[1][0], IBlockType::None);
  // Without radius only the cell itself.
  bm->SlotCrush(1, 1, false, ScoreType::None, true, 0, -1, Side::Null, false, -1, false);
  EXPECT_EQ(layers(1, 2), 1);
}

TEST_F(Crush, AJailTakesTheHitForItsPieceAndStopsTheBlast) {
  Build(BoardRows({"E O2.2 E", "E N3:O1 E", "E E E"}));
  Chip* inside = ChipAt(1, 1);
  ASSERT_NE(inside, nullptr);
  // The piece's hit went to the jail, which went with it: the cell's own block hit finds none.
  EXPECT_FALSE(bm->SlotCrush(1, 1, true, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false));
  EXPECT_FALSE(inside->destroing) << "the jail took the hit";
  // Unlike the one-layer crunky block, which leaves its cell within the crush call, the jail is
  // given up to 2 s to go.
  EXPECT_TRUE(RunUntil([&] { return At(1, 1)->GetBlock() == nullptr; }, 2)) << "the broken jail is gone";
  EXPECT_EQ(static_cast<Crunky*>(At(1, 2)->GetBlock())->level, 2) << "a jail keeps the blast in";
  EXPECT_EQ(ChipAt(1, 1), inside);
  // Now the piece is free and a crush destroys it; a piece under a live block survives only
  // when the block is not ignored.
  inside->DestroyChip(-1, Side::Null, true, false);
  EXPECT_TRUE(inside->destroing);
}

// BlockCrush returns whether the hit was taken. The first one takes the block from 3 layers to 2;
// once destroying is set, the second is refused and the level stays at 2.
TEST_F(Crush, ABlockAlreadyGoingTakesNoNewHit) {
  Build(BoardRows({"O2.3"}));
  BlockInterface* b = At(0, 0)->GetBlock();
  EXPECT_TRUE(bm->BlockCrush(0, 0, false, -1, -1));
  b->destroying = true;
  EXPECT_FALSE(bm->BlockCrush(0, 0, false, -1, -1));
  EXPECT_EQ(static_cast<Crunky*>(b)->level, 2);
}

TEST_F(Crush, ScoreOfAHit) {
  // The missing cell at (0, 0) serves the "no cell" row, the one with x = 0.
  Build(FullBoard({{{0, 0}, "0"}}));
  struct Row {
    const char* what;
    ScoreType type;
    int extra, combo;
    bool bonus, cpuTurn;
    GoalTarget goal;
    int x;
    int want;
  };
  // Each extra piece adds 20 before the combo multiplies the sum, and a combo of 0 counts as 1.
  // With combo 3 and two extras that is (60 + 2 * 20) * 3 = 300. In bonus time MakeItem4x1 gives
  // 120 + 3 * 20 = 180, where combo 4 would have made it 720. ScoreType::None yields 0 even with
  // five extras.
  const Row rows[] = {
      {"plain match", ScoreType::Match3, 0, 0, false, false, GoalTarget::Score, 1, 60},
      {"combo 3, two extra pieces", ScoreType::Match3, 2, 3, false, false, GoalTarget::Score, 1, (60 + 40) * 3},
      {"bonus time ignores the combo", ScoreType::MakeItem4x1, 3, 4, true, false, GoalTarget::Score, 1, 180},
      {"no kind", ScoreType::None, 5, 1, false, false, GoalTarget::Score, 1, 0},
      {"no cell", ScoreType::Match3, 0, 1, false, false, GoalTarget::Score, 0, 0},
      {"opponent's turn", ScoreType::Match3, 0, 1, false, true, GoalTarget::RescueVS, 1, 0},
      {"own turn of a versus level", ScoreType::Match3, 0, 1, false, false, GoalTarget::RescueVS, 1, 60},
  };
  // All rows share one board, so each pass sets the goal, combo, bonus flag and turn anew and
  // clears the score; a value left over from the row before would change the result.
  for (const Row& r : rows) {
    MapData::main->target = r.goal;
    gm->tally.score = 0;
    gm->SetComboCount(r.combo);
    gm->life.isBonusTime = r.bonus;
    gm->turn.currentTurn = r.cpuTurn ? VSTurn::CPU : VSTurn::Player;
    bm->SetScore(r.x, 0, r.type, 0, r.extra);
    EXPECT_EQ(gm->tally.score, r.want) << r.what;
  }
}

// The counts add up over the three hits. Left runs along the horizontal bomb, which turns
// vertical: v = 1. Top crosses the second one, which goes off unchanged: h = 1. Bottom runs along
// the vertical bomb, which turns horizontal: h = 2.
TEST_F(Crush, ALineBombHitAlongItsLineGoesOffAcrossIt) {
  RegisterSpecialKinds();
  Build(FullBoard({{{2, 2}, "N2H"}, {{5, 5}, "N4H"}, {{6, 6}, "N3V"}}));
  ASSERT_EQ(ChipAt(2, 2)->chipType, ChipType::HBomb);
  EXPECT_EQ(ChipAt(2, 2)->id, 1) << "the level's colour";
  CrushPiece(2, 2, ScoreType::ChipCrushByItemBlock, Side::Left);
  EXPECT_EQ(Destroyed::v, 1) << "replaced by a vertical bomb, which is destroyed";
  EXPECT_EQ(Destroyed::h, 0);
  CrushPiece(5, 5, ScoreType::ChipCrushByItemBlock, Side::Top);
  EXPECT_EQ(Destroyed::h, 1) << "hit across its line: destroyed as it is";
  CrushPiece(6, 6, ScoreType::ChipCrushByItemBlock, Side::Bottom);
  EXPECT_EQ(Destroyed::h, 2);
  ASSERT_TRUE(Settle()) << Picture();
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

TEST_F(Crush, ARainbowBombHitByAColourBecomesItsMixEffect) {
  RegisterSpecialKinds();
  Build(FullBoard({{{3, 3}, "N0W"}}));
  ASSERT_EQ(ChipAt(3, 3)->chipType, ChipType::RainbowBomb);
  // Colour 3 goes in as the hit's source and has to come out as the effect's target.
  CrushPiece(3, 3, ScoreType::ChipCrushByItemBlock, Side::Null, 3);
  EXPECT_EQ(TestMix::started, 1);
  EXPECT_EQ(TestMix::lastTarget, 3);
  Chip* e = ChipAt(3, 3);
  ASSERT_NE(dynamic_cast<TestMix*>(e), nullptr) << "the effect is the cell's piece";
  EXPECT_FALSE(e->canMove);
}

TEST_F(Crush, ADelayedCrushRunsAfterItsDelay) {
  Build(FullBoard());
  ASSERT_TRUE(Settle());
  Chip* piece = ChipAt(1, 1);
  // The delay of 0.5 s is 30 frames, so the checks stand on both sides of it, at 25 and 35 frames.
  bm->DelaySlotCrush(0.5f, 1, 1, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1);
  RunFrames(25);
  EXPECT_FALSE(piece->destroing);
  RunFrames(10);
  // Destruction takes less than 0.2 s, so by now the piece may be either still going or back in
  // its pool; both prove that the crush ran.
  EXPECT_TRUE(piece->destroing || !piece->gameObject()->activeSelf());
}

}  // namespace
