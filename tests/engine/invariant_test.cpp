// The invariant check: a broken one stops a checking build at its place; a release build never
// even evaluates the condition.
#include "engine/core/invariant.h"

#include <gtest/gtest.h>

namespace {

TEST(Invariant, ABrokenOneStopsACheckingBuildAndCostsAReleaseBuildNothing) {
  int evaluated = 0;
  auto holds = [&evaluated] {
    ++evaluated;
    return true;
  };
  OAK_INVARIANT(holds(), "a held invariant");
#if OAK_CHECK_INVARIANTS
  EXPECT_EQ(evaluated, 1);
  EXPECT_DEATH(OAK_INVARIANT(evaluated == 0, "the count stays put"), "the count stays put .evaluated == 0. at");
#else
  EXPECT_EQ(evaluated, 0) << "the condition is not evaluated";
  OAK_INVARIANT(evaluated == 5, "never checked here");
#endif
}

}  // namespace
