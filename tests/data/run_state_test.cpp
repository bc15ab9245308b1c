// The per-run holder: a value lasts for its run and starts again from its default after an
// engine reset, whichever struct asks first.
#include "data/run_state.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_fixture.h"

namespace {

struct Counts {
  int moves = 3;
  std::string name = "start";
};
struct Flags {
  bool seen = false;
};

class RunStateHolder : public oaktest::EngineTest {};

TEST_F(RunStateHolder, AValueLastsForItsRunAndStartsAgainAfterAReset) {
  oak::RunState::Of<Counts>().moves = 9;
  oak::RunState::Of<Counts>().name = "changed";
  oak::RunState::Of<Flags>().seen = true;
  RunFrames(3);
  EXPECT_EQ(oak::RunState::Of<Counts>().moves, 9) << "frames do not renew a run";
  EXPECT_TRUE(oak::RunState::Of<Flags>().seen);

  eng().Reset();
  EXPECT_EQ(oak::RunState::Of<Counts>().moves, 3);
  EXPECT_EQ(oak::RunState::Of<Counts>().name, "start");
  EXPECT_FALSE(oak::RunState::Of<Flags>().seen);

  // A struct first asked for after a reset is renewed by the next one all the same.
  struct Late {
    int n = 1;
  };
  oak::RunState::Of<Late>().n = 5;
  eng().Reset();
  EXPECT_EQ(oak::RunState::Of<Late>().n, 1);
}

}  // namespace
