// A piece that teleports draws a bolt in its colour from its cell to the target cell for the
// jump; the bolt fades out and is gone soon after.
#include "pieces/lightning.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;

class LightningBolt : public oaktest::PiecesTest {};

TEST_F(LightningBolt, ATeleportDrawsABoltInThePieceColourThatThenGoes) {
  // Columns 5 to 7 end at row 4, so nothing slides into (6, 4); the piece at the bottom of
  // column 2 jumps into it.
  std::map<std::pair<int, int>, std::string> cells;
  for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
  for (int x = 5; x < 8; ++x)
    for (int y = 5; y < 9; ++y) cells[{x, y}] = "0";
  Build(oaktest::BoardText(cells), [](MapBoardData& d) { d.teleport[2][0] = 4 * 12 + 6 + 1; });
  gm->life.isPlaying = true;
  ASSERT_TRUE(Settle());
  ASSERT_EQ(At(6, 5), nullptr);
  engine::Ref<Chip> jumper(ChipAt(2, 0));
  ASSERT_TRUE(jumper);
  const int colour = jumper->id;
  bm->SlotCrush(6, 4, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
  Lightning* bolt = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (bolt = engine::GameObject::FindFirstActive<Lightning>()) != nullptr; }, 3));
  engine::Ref<Lightning> seen(bolt);
  RunFrames(1, 1.0 / 60);
  if (Lightning* l = seen.Get()) {
    ASSERT_TRUE(l->line);
    EXPECT_EQ(l->line->positionCount(), 5 + 2);
    const engine::Color want = Chip::colors[static_cast<size_t>(colour)];
    EXPECT_NEAR(l->color.r, want.r, 1e-4);
    EXPECT_NEAR(l->color.g, want.g, 1e-4);
    EXPECT_NEAR(l->color.b, want.b, 1e-4);
    const engine::Vector3 from = bm->GetSlotPosition(2, 0), to = bm->GetSlotPosition(6, 4);
    EXPECT_LT(engine::Vector3::Distance(l->line->GetPosition(0), from), 1.0f);
    EXPECT_LT(engine::Vector3::Distance(l->line->GetPosition(6), to), 1.0f);
  } else {
    ADD_FAILURE() << "the bolt was gone after one frame";
  }
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ChipAt(6, 4), jumper.Get()) << "the piece landed in the target cell";
  RunFrames(30, 1.0 / 60);
  EXPECT_FALSE(seen) << "the bolt removed itself";
  EXPECT_EQ(engine::GameObject::FindFirstActive<Lightning>(), nullptr);
}

}  // namespace
