// Phase hooks that change the hook list while they run (an SDK stand-in's callback that starts
// another service's hook, a hook that removes itself).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace {

class PhaseHooksTest : public oaktest::EngineTest {};

TEST_F(PhaseHooksTest, AHookThatAddsManyHooksKeepsItsOwnStateAndTheNewOnesRun) {
  struct State {
    engine::Engine* eng;
    std::vector<int> seen;
    int added = 0;
  } st{&eng()};
  // Two words of trivially copyable captures: kept inside the hook's own slot in the list, which
  // moves when the list grows.
  eng().AddPhaseHook(engine::EnginePhase::PlatformEvents, [s = &st, tag = 42] {
    if (s->added == 0) {
      for (int i = 0; i < 64; ++i) s->eng->AddPhaseHook(engine::EnginePhase::EndOfFrame, [s] { ++s->added; });
    }
    s->seen.push_back(tag);  // read after the list has grown
  });
  RunFrames(2);
  EXPECT_EQ(st.seen, (std::vector<int>{42, 42}));
  EXPECT_EQ(st.added, 128) << "the added hooks run from their own phase on";
}

TEST_F(PhaseHooksTest, AHookMayRemoveItself) {
  struct State {
    engine::Engine* eng;
    int runs = 0;
    int token = 0;
    int last = 0;
  } st{&eng()};
  st.token = eng().AddPhaseHook(engine::EnginePhase::PlatformEvents, [s = &st, tag = 7] {
    ++s->runs;
    s->eng->RemovePhaseHook(s->token);  // frees its own slot
    s->last = tag;
  });
  RunFrames(3);
  EXPECT_EQ(st.runs, 1);
  EXPECT_EQ(st.last, 7);
}

}  // namespace
