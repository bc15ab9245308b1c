// Touch input and the swap: drags and taps on the level scene's board, the gates that refuse a
// swap, the first swap's analytics note and the swap of two specials into a combination.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analytics/app_event_manager.h"
#include "board/animation_assistant.h"
#include "board/control_assistant.h"
#include "engine/pool/templates.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/spawn_string_block.h"
#include "tests/level/level_fixture.h"
#include "tests/support/input_helpers.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

// Swapping (0,0) with (1,0) lines up three reds; most other swaps make nothing.
std::vector<std::string> Board() {
  return {"R:G R:G R:G R:G R:G", "N4 N5 N4 N5 N4", "N5 N4 N5 N4 N5", "N4 N5 N4 N5 N4", "N1 N2 N1 N1 N3"};
}

// The effect of a combination; remembers the colours it was given.
class RecordingMix : public BombMixEffect {
 public:
  // Shared by all instances, so the test sets it back to 0 before each round.
  static inline int started = 0;
  // The base effect is not called, so this override only counts and the test can still find the
  // effect in its cell.
  void StartMixEffect() override { ++started; }
};

class Input : public oaktest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // None of the starting pieces is N6, so the single swap a test makes cannot finish the goal
    // and end the level.
    ASSERT_TRUE(StartLevel({LevelRows(Board(), false), GoalTarget::Score, 20, "N6:40"}));
  }
  // A press at p, moves to p + d over a few frames, a release there.
  void DragBy(engine::Vector2 p, engine::Vector2 d) { oaktest::Drag(p, {p.x + d.x, p.y + d.y}, 3); }
  void Settle() {
    // The result is dropped, so running out of time does not fail here; the expectation after the
    // call has to show it.
    RunUntil([] { return ControlAssistant::IsInputOpen(); }, 10);
  }
};

TEST_F(Input, ADragOfThirtyPixelsSwapsAndShorterIsATapOnTouchAndMouse) {
  const struct {
    bool touch;
    float pixels;
    int movesLeft;
  } rows[] = {{true, 29, 20}, {true, 30, 19}, {false, 29, 20}, {false, 30, 19}};
  // The limit is inclusive: 29 pixels leave all 20 moves, while 30 make the swap and leave 19.
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.touch ? "touch, " : "mouse, ") + std::to_string(r.pixels) + " px");
    Fresh();
    // Set before the level starts, because the control assistant of the new level is checked for
    // the same platform just below.
    engine::Input::SetAndroid(r.touch);
    ASSERT_TRUE(StartLevel({LevelRows(Board(), false), GoalTarget::Score, 20, "N6:40"}));
    ASSERT_EQ(ControlAssistant::main->isMobilePlatform, r.touch);
    DragBy(ScreenOf(0, 0), {r.pixels, 0});
    Settle();
    EXPECT_EQ(gm()->tally.moveCount, r.movesLeft);
  }
  // The platform is set through a static call and does not belong to one level, so touch is put
  // back for the tests that follow.
  engine::Input::SetAndroid(true);
}

TEST_F(Input, TapThenTapWorksWithTheMouseToo) {
  Fresh();
  engine::Input::SetAndroid(false);
  ASSERT_TRUE(StartLevel({LevelRows(Board(), false), GoalTarget::Score, 20, "N6:40"}));
  oaktest::Tap(ScreenOf(0, 0));
  RunFrames(20);
  oaktest::Tap(ScreenOf(1, 0));
  Settle();
  EXPECT_EQ(gm()->tally.moveCount, 19);
  engine::Input::SetAndroid(true);
}

TEST_F(Input, ADiagonalDragAsksForTheTopSwapFirst) {
  engine::Ref<Chip> piece(ChipAt(0, 0));
  const engine::Vector3 start = piece->transform()->position();
  // Whole pixels, so the drag is exactly diagonal.
  const engine::Vector2 p{std::round(ScreenOf(0, 0).x), std::round(ScreenOf(0, 0).y)};
  // Both angles are 45 degrees, so the angle cannot choose between up and right; the order in
  // which the directions are asked does.
  EXPECT_EQ(ControlAssistant::Angle({40, 40}, {0, 1}), 45.0f);
  EXPECT_EQ(ControlAssistant::Angle({40, 40}, {1, 0}), 45.0f);
  oaktest::PointerDown(p);
  // 40 pixels each way is a drag of about 57, well over the thirty a swap needs. The pointer stays
  // down, so the swap starts from the move and not from the release.
  oaktest::PointerMove({p.x + 40, p.y + 40});
  RunFrames(3);
  ASSERT_TRUE(AnimationAssistant::main->Swaping());
  const engine::Vector3 now = piece->transform()->position();
  EXPECT_GT(now.y, start.y + 5) << "moving toward the cell above";
  EXPECT_NEAR(now.x, start.x, 1) << "not toward the right";
  oaktest::PointerUp(ScreenOf(0, 0));
  Settle();
  // The swap puts N4 in the bottom row and N1 in the row above, which lines up nothing, so no move
  // is spent.
  EXPECT_EQ(gm()->tally.moveCount, 20) << "(0,0) with (0,1) matches nothing and goes back";
  EXPECT_EQ(ChipAt(0, 0), piece.Get());
}

TEST_F(Input, TapThenTapOnANeighbourSwapsWithinASecond) {
  oaktest::Tap(ScreenOf(0, 0));
  RunFrames(20);
  oaktest::Tap(ScreenOf(1, 0));
  Settle();
  EXPECT_EQ(gm()->tally.moveCount, 19);

  Fresh();
  ASSERT_TRUE(StartLevel({LevelRows(Board(), false), GoalTarget::Score, 20, "N6:40"}));
  oaktest::Tap(ScreenOf(0, 0));
  RunFrames(70);  // the press is forgotten after a second
  oaktest::Tap(ScreenOf(1, 0));
  Settle();
  EXPECT_EQ(gm()->tally.moveCount, 20);
  EXPECT_EQ(ControlAssistant::main->pressedChip.Get(), ChipAt(1, 0)) << "the second tap pressed its own piece";
}

TEST_F(Input, SwapsAreRefusedWhileTheBoardIsBusyOrTheCellIsBlocked) {
  // Pieces falling somewhere: the board is not idle.
  gm()->busy.gravity += 1;
  // 68 pixels are more than twice the swap distance, so only the busy board can refuse this drag.
  DragBy(ScreenOf(0, 0), {68, 0});
  RunFrames(20);
  EXPECT_EQ(gm()->tally.moveCount, 20);
  EXPECT_FALSE(AnimationAssistant::main->Swaping());
  // The count must be lowered again, or the second half would be refused for the falling pieces
  // and prove nothing about the jail.
  gm()->busy.gravity -= 1;

  // A blocked cell: the held piece wobbles, the swap task refuses.
  bm()->CompatibleCreateBlock(0, 0, IBlockType::ChocolateJail);
  ASSERT_NE(bm()->GetBlock(0, 0), nullptr);
  engine::Ref<Chip> jailed(ChipAt(0, 0));
  oaktest::PointerDown(ScreenOf(0, 0));
  RunFrames(2);
  EXPECT_NE(jailed->transform()->localEulerAngles().z, 0.0f) << "wobbling";
  oaktest::PointerMove({ScreenOf(0, 0).x + 68, ScreenOf(0, 0).y});
  oaktest::PointerUp(ScreenOf(1, 0));
  RunFrames(20);
  EXPECT_EQ(gm()->tally.moveCount, 20);
  // The same piece is still in its cell, so the swap neither happened nor left anything displaced.
  EXPECT_EQ(ChipAt(0, 0), jailed.Get());
}

TEST_F(Input, TheFirstSwapTellsWhetherItWasTheTutorialSwap) {
  const struct {
    const char* name;
    bool tutorial;
    int fx, fy, tx, ty;
    int expected;
  } rows[] = {{"the tutorial swap", true, 1, 0, 0, 0, 1},
              {"another swap on a tutorial board", true, 3, 0, 4, 0, -1},
              {"a board without a tutorial", false, 0, 0, 1, 0, 0}};
  // The tutorial swap is dragged from (1,0) to (0,0), the reverse of how the board data names it,
  // and still gives 1. Swapping (3,0) with (4,0) lines up nothing yet gives -1, so the note does
  // not depend on a match.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Fresh();
    ASSERT_TRUE(StartLevel({LevelRows(Board(), false), GoalTarget::Score, 20, "N6:40"}));
    // 7 is none of the expected results, so even the 0 of a board without a tutorial has to be
    // written by the swap.
    AppEventManager::m_TempBox.didAreaTutorialPlay = 7;
    if (r.tutorial) {
      // The cells are put into the loaded board data after the level started, so they must be in
      // place before the drag.
      MapBoardData& d = *bm()->boardData;
      d.tutorial1X = 0;
      d.tutorial1Y = 0;
      d.tutorial2X = 1;
      d.tutorial2Y = 0;
    }
    oaktest::Drag(ScreenOf(r.fx, r.fy), ScreenOf(r.tx, r.ty), 3);
    Settle();
    EXPECT_EQ(AppEventManager::m_TempBox.didAreaTutorialPlay, r.expected);
  }
}

TEST_F(Input, ARainbowBombTakesTheColourOfThePieceItIsSwappedWith) {
  const std::string& name = SpawnStringBlock::Get(static_cast<int>(SpawnStringBlockType::RainbowChipMixEffect));
  ASSERT_FALSE(name.empty());
  for (bool dragRainbow : {true, false}) {
    SCOPED_TRACE(dragRainbow ? "the rainbow dragged" : "the plain piece dragged");
    // The hook has to be set before the level is started below, so that the recording effect is
    // what the mix spawns under this name.
    beforeContent = [name] {
      engine::Templates::Register(name, [](engine::GameObject& root) { root.Add<RecordingMix>(); });
    };
    Fresh();
    RecordingMix::started = 0;
    ASSERT_TRUE(StartLevel({LevelRows(Board(), false), GoalTarget::Score, 20, "N6:40"}));
    ASSERT_NE(bm()->AddPowerup(0, 0, Powerup::RainbowBomb, -1), nullptr);
    ASSERT_TRUE(WaitForInput());
    // Read before the swap, while the plain piece is still in its cell. N2 in the board text is
    // colour id 1, one less than its number.
    const int orange = ColourAt(1, 0);
    ASSERT_EQ(orange, 1);
    if (dragRainbow)
      oaktest::Drag(ScreenOf(0, 0), ScreenOf(1, 0), 3);
    else
      oaktest::Drag(ScreenOf(1, 0), ScreenOf(0, 0), 3);
    RunUntil([] { return !AnimationAssistant::main->Swaping(); }, 2);
    EXPECT_EQ(RecordingMix::started, 1);
    // The dragged piece ends in the other cell: the rainbow from (0,0) lands at x = 1, the plain
    // piece from (1,0) at x = 0.
    auto* effect = dynamic_cast<RecordingMix*>(ChipAt(dragRainbow ? 1 : 0, 0));
    ASSERT_NE(effect, nullptr) << "the effect sits where the dragged piece landed";
    // The plain piece's colour is the target whichever of the two was dragged.
    EXPECT_EQ(effect->targetId, orange);
    EXPECT_EQ(gm()->tally.moveCount, 19) << "a combination is a move";
  }
}

}  // namespace
