#pragma once
// The board fixture with the pieces' templates registered and a few specials of each kind made
// up front.
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "pieces/piece_content.h"
#include "tests/board/board_fixture.h"

namespace oaktest {

class PiecesTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    oak::PieceContent::RegisterTemplates();
  }
  // Every busy counter of the level controller is back at 0.
  void ExpectAllCountersZero(const std::string& what) {
    EXPECT_EQ(gm->busy.matching, 0) << what;
    EXPECT_EQ(gm->busy.gravity, 0) << what;
    EXPECT_EQ(gm->busy.animate, 0) << what;
    EXPECT_EQ(gm->busy.homingBlockCount, 0) << what;
    EXPECT_EQ(gm->busy.dropLockCount, 0) << what;
    EXPECT_FALSE(gm->life.isLockDrop) << what;
  }
};

}  // namespace oaktest
