// Levels whose own data would keep the board matching for ever: colour weights that leave one
// colour or none, and drops that can only line up. The board must come back to the player, or
// the level must end with a clear log line; scores and goal counts never wrap.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "board/animation_assistant.h"
#include "level/level_scene.h"
#include "tests/level/level_fixture.h"
#include "tests/support/input_helpers.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

// Nine columns of random pieces under generators.
std::string RandomBoard(const char* generator = "R:G") {
  std::vector<std::string> rows;
  std::string top;
  for (int x = 0; x < 9; ++x) top += std::string(x ? " " : "") + generator;
  rows.push_back(top);
  for (int y = 0; y < 8; ++y) rows.push_back("R R R R R R R R R");
  return LevelRows(rows, false);
}

class EndlessLevels : public oaktest::LevelTest {
 protected:
  int Warnings(const std::string& text) const {
    int n = 0;
    for (const std::string& line : LogLines()) n += line.find(text) != std::string::npos;
    return n;
  }
  std::set<int> Colours() const {
    std::set<int> out;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (Chip* c = ChipAt(x, y)) out.insert(c->id);
    return out;
  }
  // Plays the hint's move by dragging its piece; it is the level's nth move.
  void PlayAMove(int nth = 1) {
    auto moves = gm()->FindMoves(false);
    ASSERT_FALSE(moves.empty());
    const auto& m = moves.front();
    oaktest::Drag(ScreenOf(m.fromX, m.fromY), ScreenOf(m.toX, m.toY), 4);
    RunUntil([] { return !AnimationAssistant::main->Swaping(); }, 2);
    ASSERT_EQ(gm()->tally.usedMoveCount, nth);
  }
};

TEST_F(EndlessLevels, WeightsThatAllowNoColourPlayWithTheDefaults) {
  struct Case {
    const char* weights;
    bool fallsBack;
  };
  // An empty text is no text: the level keeps the default weights.
  const Case cases[] = {
      {"0,0,0,0,0,0", true}, {"-5,-5,-5,-5,-5,-5", true}, {"a,b,c,d,e,f", true}, {"", false}, {"0,0,30,0,30,30", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weights);
    const int before = Warnings("allow no colour; the board plays with the default weights");
    Fresh();
    oaktest::LevelSpec spec{RandomBoard(), GoalTarget::Score, 20, ""};
    spec.dropBlockProb = c.weights;
    ASSERT_TRUE(StartLevel(spec)) << "the board comes back to the player";
    EXPECT_EQ(Warnings("allow no colour; the board plays with the default weights") - before, c.fallsBack ? 1 : 0);
    if (c.fallsBack) { EXPECT_EQ(Colours(), (std::set<int>{0, 1, 2, 3})) << "the default colours"; }
    EXPECT_TRUE(gm()->FindSolutions().empty());
    PlayAMove();
    EXPECT_TRUE(WaitForInput(30)) << "and again after a move";
  }
}

TEST_F(EndlessLevels, AOneColourBoardEndsTheLevelWithALogLine) {
  // One colour lines up wherever it falls: the first fill cannot avoid matches and every refill
  // makes new ones. The weights are played as written; the level ends once the board has
  // matched the cascade limit's worth on its own.
  for (const char* weights : {"100,0,0,0,0,0", "0,0,0,0,0,70"}) {
    SCOPED_TRACE(weights);
    const int warned = Warnings("allow only 1 colour(s)"), ended = Warnings("never settles");
    Fresh();
    oaktest::LevelSpec spec{RandomBoard(), GoalTarget::Score, 20, ""};
    spec.dropBlockProb = weights;
    MakeLevel(spec);
    LevelScene::Build();
    ASSERT_TRUE(RunUntil([&] { return gm() && gm()->life.isGameResult; }, 600)) << "the level ends";
    EXPECT_EQ(gm()->life.failReason, GameFailResultReason::Other);
    EXPECT_EQ(Warnings("allow only 1 colour(s)") - warned, 1);
    EXPECT_EQ(Warnings("never settles") - ended, 1);
    EXPECT_EQ(gm()->tally.usedMoveCount, 0);
  }
}

TEST_F(EndlessLevels, DropsThatCanOnlyLineUpEndTheLevelWithALogLine) {
  // Every generator drops red only: after the first move each refill lines up again.
  std::string drop;
  for (int x = 0; x < 9; ++x) drop += std::string(x ? "," : "") + "GS|" + std::to_string(x) + "8=N1-10";
  oaktest::LevelSpec spec{RandomBoard("R:GS"), GoalTarget::Score, 20, ""};
  spec.drop = drop;
  ASSERT_TRUE(StartLevel(spec));
  PlayAMove();
  ASSERT_TRUE(RunUntil([&] { return gm()->life.isGameResult; }, 600)) << "the level ends";
  EXPECT_EQ(gm()->life.failReason, GameFailResultReason::Other);
  EXPECT_TRUE(LogContains("never settles"));
  EXPECT_GE(gm()->ComboCount(), GameMain::kCascadeLimit);
  EXPECT_GT(gm()->tally.score, 0);
}

TEST_F(EndlessLevels, SpecialDropsOfLineBombsAloneComeBackToThePlayer) {
  // Line bombs of five colours, nothing else: each bomb's sweep sets off the bombs that drop
  // into it. Past the limit the generators drop plain pieces and the board settles.
  realSpecials = true;
  Fresh();
  std::string drop;
  for (int x = 0; x < 9; ++x)
    drop += std::string(x ? "," : "") + "GS|" + std::to_string(x) + "8=N1H-10:N2H-10:N3H-10:N4V-10:N5V-10";
  oaktest::LevelSpec spec{RandomBoard("R:GS"), GoalTarget::Score, 20, ""};
  spec.drop = drop;
  ASSERT_TRUE(StartLevel(spec));
  for (int move = 0; move < 3; ++move) {
    SCOPED_TRACE(move);
    PlayAMove(move + 1);
    ASSERT_TRUE(WaitForInput(60)) << "the board comes back to the player";
    EXPECT_FALSE(gm()->life.isGameResult);
  }
  EXPECT_TRUE(LogContains("plain pieces drop until the next one"));
}

TEST_F(EndlessLevels, ScoresAndCountsStopAtTheLargestInt) {
  BuildBoard({LevelRows({"N1 N1 N1 N2"}, false)});
  struct Case {
    int score, combo;
  };
  const Case cases[] = {{INT_MAX - 10, 1}, {INT_MAX, 5}, {1000, INT_MAX}, {INT_MAX - 1, INT_MAX}};
  for (const Case& c : cases) {
    gm()->SetScore(c.score);
    gm()->SetComboCount(c.combo);
    bm()->SetScore(0, 0, ScoreType::MixItem5x1to5x1, 0, 16);
    EXPECT_EQ(gm()->tally.score, INT_MAX) << c.score << " x" << c.combo;
    gm()->IncCombo();
    EXPECT_GE(gm()->ComboCount(), c.combo);
  }
  gm()->SetMoveCount(INT_MAX - 2);
  gm()->IncreaseMoveCount(5);
  EXPECT_EQ(gm()->tally.moveCount, INT_MAX);
  gm()->life.isPlaying = true;
  gm()->AddExtraMoves();
  EXPECT_EQ(gm()->tally.moveCount, INT_MAX);
}

}  // namespace
