// The automatic shuffle of a board without moves, its pass limit, and the booster's shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/slot.h"
#include "engine/core/game_object.h"
#include "level/popup_game_over.h"
#include "pieces/block_interface.h"
#include "shell/popup_manager.h"
#include "tests/level/level_fixture.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

class ShuffleTest : public oaktest::LevelTest {
 protected:
  // Five colours on 5 x 4 cells: no ready match and no swap that makes one.
  static std::vector<std::string> Stuck() {
    return {"N5 N3 N5 N2 N3", "N2 N1 N3 N1 N4", "N4 N5 N2 N5 N4", "N4 N5 N4 N3 N2"};
  }
  void RunShuffle(bool force) {
    engine::TaskHandle h = gm()->StartTask(gm()->Shuffle(force));
    ASSERT_TRUE(RunUntil([&] { return !h.IsRunning(); }, 10));
  }
  std::vector<int> Colours() {
    std::vector<int> out;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) out.push_back(ColourAt(x, y));
    return out;
  }
};

TEST_F(ShuffleTest, ABoardWithoutMovesEndsWithAMoveAndNoReadyMatch) {
  BuildBoard({LevelRows(Stuck(), false)});
  ASSERT_TRUE(gm()->FindMoves(false).empty());
  ASSERT_TRUE(gm()->FindSolutions().empty());
  std::vector<int> before = Colours();
  RunShuffle(false);
  EXPECT_TRUE(gm()->isPlaying);
  EXPECT_FALSE(gm()->FindMoves(false).empty());
  EXPECT_TRUE(gm()->FindSolutions().empty());
  EXPECT_NE(Colours(), before);
  std::vector<int> sortedBefore = before, sortedAfter = Colours();
  std::sort(sortedBefore.begin(), sortedBefore.end());
  std::sort(sortedAfter.begin(), sortedAfter.end());
  EXPECT_EQ(sortedAfter, sortedBefore) << "the same pieces, rearranged";
  EXPECT_EQ(gm()->shuffleOccurredCount, 1);
  EXPECT_EQ(analytics->Count("BLOCK_MIXED"), 1);
  // Every piece is back on its cell.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_TRUE(ChipAt(x, y)->IsAtCell()) << x << "," << y;
}

TEST_F(ShuffleTest, ABoardWithMovesIsLeftAloneUnlessForced) {
  BuildBoard({LevelRows({"N1 N2 N1 N1"}, false)});
  RunShuffle(false);
  EXPECT_EQ(gm()->shuffleOccurredCount, 0);
  EXPECT_EQ(ColourAt(1, 0), 1);

  // Forced: at least one pass runs, and the board still ends with a move and no ready match.
  Fresh();
  // The stuck board with one move: (2,1) <-> (2,2) lines up three reds in the second row.
  BuildBoard({LevelRows({"N5 N3 N5 N2 N3", "N2 N1 N3 N1 N4", "N4 N5 N1 N5 N4", "N4 N5 N4 N3 N2"}, false)});
  ASSERT_FALSE(gm()->FindMoves(false).empty());
  ASSERT_TRUE(gm()->FindSolutions().empty());
  const std::vector<int> before = Colours();
  const int events = gm()->eventCount;
  gm()->isPlaying = true;
  RunShuffle(true);
  EXPECT_EQ(gm()->shuffleOccurredCount, 1);
  EXPECT_EQ(analytics->Count("BLOCK_MIXED"), 1);
  EXPECT_GE(gm()->eventCount - events, 1) << "a pass ran";
  EXPECT_NE(Colours(), before);
  std::vector<int> sortedBefore = before, sortedAfter = Colours();
  std::sort(sortedBefore.begin(), sortedBefore.end());
  std::sort(sortedAfter.begin(), sortedAfter.end());
  EXPECT_EQ(sortedAfter, sortedBefore);
  EXPECT_FALSE(gm()->FindMoves(false).empty());
  EXPECT_TRUE(gm()->FindSolutions().empty());
  EXPECT_TRUE(gm()->isPlaying);
}

TEST_F(ShuffleTest, TwoRainbowBombsSideBySideNeedNoShuffle) {
  BuildBoard({LevelRows(Stuck(), false)});
  ASSERT_NE(bm()->AddPowerup(0, 0, Powerup::RainbowBomb, -1), nullptr);
  ASSERT_NE(bm()->AddPowerup(1, 0, Powerup::RainbowBomb, -1), nullptr);
  RunFrames(2);
  RunShuffle(false);
  EXPECT_EQ(gm()->shuffleOccurredCount, 0);
}

TEST_F(ShuffleTest, ABoardThatCanNeverMoveIsLostAfterTheLastPass) {
  // No two cells touch: no arrangement has a move.
  BuildBoard({LevelRows({"N1 x N2 x N1", "x N2 x N1 x", "N1 x N2 x N2"}, false)});
  const int events = gm()->eventCount;
  RunShuffle(false);
  EXPECT_TRUE(gm()->isGameResult);
  EXPECT_FALSE(gm()->isPlaying);
  EXPECT_EQ(gm()->failReason, GameFailResultReason::ShuffleLimit);
  EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Failed);
  EXPECT_EQ(gm()->eventCount - events, GameMain::kShufflePassLimit);
  EXPECT_EQ(gm()->shuffleOccurredCount, 0);
  EXPECT_EQ(analytics->Count("BLOCK_MIXED"), 0);
  // The game-over popup offers no continue on a board without a move; closing it is the loss.
  ASSERT_TRUE(RunUntil([] { return PopupManager::Existing() && PopupManager::Existing()->CurrentPopup; }, 5));
  auto over = PopupManager::Existing()->CurrentPopup.As<PopupGameOver>();
  ASSERT_TRUE(over);
  EXPECT_FALSE(over->OffersContinue());
  EXPECT_EQ(analytics->Count("SendAppEventLevelFail"), 0) << "not lost yet while the popup shows";
  RunFrames(40);
  over->OnEventClose();
  ASSERT_TRUE(RunUntil([&] { return analytics->Count("SendAppEventLevelFail") > 0; }, 5));
  EXPECT_EQ(analytics->Count("SendAppEventLevelFail"), 1);
}

TEST_F(ShuffleTest, APieceUnderABlockStaysWhereItIs) {
  BuildBoard({LevelRows(Stuck(), false)});
  bm()->CompatibleCreateBlock(2, 1, IBlockType::ChocolateJail);
  ASSERT_NE(bm()->GetBlock(2, 1), nullptr);
  engine::Ref<Chip> jailed(ChipAt(2, 1));
  ASSERT_TRUE(jailed);
  const engine::Vector3 at = jailed->transform()->position();
  for (int i = 0; i < 5; ++i) {
    gm()->isPlaying = true;
    RunShuffle(true);
    ASSERT_TRUE(jailed);
    EXPECT_EQ(ChipAt(2, 1), jailed.Get());
    EXPECT_EQ(jailed->transform()->position(), at);
  }
}

TEST_F(ShuffleTest, TheBoosterShuffleGuaranteesAMove) {
  BuildBoard({LevelRows(Stuck(), false)});
  engine::TaskHandle h = gm()->StartTask(gm()->ShuffleBooster());
  ASSERT_TRUE(RunUntil([&] { return !h.IsRunning(); }, 10));
  EXPECT_TRUE(gm()->isPlaying);
  EXPECT_FALSE(gm()->FindMoves(false).empty());
  EXPECT_EQ(gm()->shuffleOccurredCount, 0) << "the booster's shuffle is not counted";
  EXPECT_EQ(analytics->Count("BLOCK_MIXED"), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_TRUE(ChipAt(x, y)->IsAtCell()) << x << "," << y;
}

// Destroys the board late in the frame in which the shuffle has run `frames` frames past its
// start (play taken away), after every task of that frame: the board is freed before the
// shuffle's next step.
class BoardBreaker : public engine::Component {
 public:
  int frames = 0;
  int seen = -1;
  void LateUpdate() override {
    GameMain* gm = GameMain::main.Get();
    BoardManager* bm = BoardManager::main.Get();
    if (!gm || !bm || (seen < 0 && gm->isPlaying)) return;
    if (++seen == frames) engine::GameObject::Destroy(bm->gameObject());
  }
};

TEST_F(ShuffleTest, ABoardDestroyedMidShuffleIsNeverReadAgain) {
  // The board goes at each kind of point where a shuffle waits; the shuffle must end without
  // touching it and give play back. Under AddressSanitizer a read of the freed board is an error.
  struct Case {
    bool booster;
    int frames;
  };
  const Case cases[] = {{true, 0},  {true, 1},   {true, 30},  {true, 80},
                        {false, 0}, {false, 10}, {false, 60}, {false, 85}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.booster ? "booster" : "automatic") << " +" << c.frames);
    Fresh();
    BuildBoard({LevelRows(Stuck(), false)});
    gm()->isPlaying = true;
    engine::GameObject::Create("Breaker")->Add<BoardBreaker>()->frames = c.frames;
    engine::TaskHandle h = gm()->StartTask(c.booster ? gm()->ShuffleBooster() : gm()->Shuffle(false));
    ASSERT_TRUE(RunUntil([&] { return !bm(); }, 3)) << "the board went mid-shuffle";
    ASSERT_TRUE(RunUntil([&] { return !h.IsRunning(); }, 3));
    EXPECT_TRUE(gm()->isPlaying) << "play given back";
    EXPECT_FALSE(gm()->isGameResult);
  }
}

}  // namespace
