// Phase hooks that change the hook list while they run (an SDK stand-in's callback that starts
// another service's hook, a hook that removes itself).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace {

class PhaseHooksTest : public oaktest::EngineTest {};

TEST_F(PhaseHooksTest, AHookThatAddsManyHooksKeepsItsOwnStateAndTheNewOnesRun) {
  std::vector<std::string> seen;
  int added = 0;
  const std::string label(64, 'h');  // on the heap: a moved-away closure would lose it
  eng().AddPhaseHook(engine::EnginePhase::PlatformEvents, [&, label] {
    if (added == 0) {
      for (int i = 0; i < 64; ++i) eng().AddPhaseHook(engine::EnginePhase::EndOfFrame, [&] { ++added; });
    }
    seen.push_back(label);  // read after the list has grown
  });
  RunFrames(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], label);
  EXPECT_EQ(seen[1], label);
  EXPECT_EQ(added, 128) << "the added hooks run from their own phase on";
}

TEST_F(PhaseHooksTest, AHookMayRemoveItself) {
  int runs = 0;
  int token = 0;
  const std::string label(64, 'r');
  std::string last;
  token = eng().AddPhaseHook(engine::EnginePhase::PlatformEvents, [&, label] {
    ++runs;
    eng().RemovePhaseHook(token);
    last = label;
  });
  RunFrames(3);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(last, label);
}

}  // namespace
