// Headless pictures of a piece coming in through a top-row generator: nothing of it shows above
// the board, the part that has crossed the board's edge does. OAK_SHOT_DIR=dir keeps them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "engine/core/transform.h"
#include "engine/presentation.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/level/level_screenshot_fixture.h"
#include "tests/support/png_image.h"

namespace {
using namespace oak;
using oaktest::Png;
using oaktest::Rgba;

class BoardMask : public oaktest::LevelScreenshotTest {
 protected:
  // The pixel at a world point.
  static Rgba AtWorld(const Png& png, engine::Vector3 w) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
    return png.At(static_cast<int>(s.x), png.h() - 1 - static_cast<int>(s.y));
  }
  static bool Same(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
  static std::string Text(Rgba p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
  }
};

TEST_F(BoardMask, APieceFallingInShowsOnlyInsideTheBoard) {
  // (2, 4) is a generator in the board's top row.
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40", 12)));  // a level number without a tutorial popup
  RunFrames(60);
  ASSERT_TRUE(WaitForInput());
  const float pitch = BoardManager::slotoffset;
  const engine::Vector3 cell = bm()->GetSlotPosition(2, 4);
  const engine::Vector3 up{0, pitch, 0};
  // The cell emptied: what lies above the board and in the cell without a piece.
  ChipAt(2, 4)->HideChip(false);
  auto empty = Shoot("mask_empty.png");

  // Next frame the generator has made a piece a pitch above its cell, all of it off the board.
  RunFrames(1);
  engine::Ref<Chip> piece = bm()->GetSlot(2, 4)->GetChip();
  ASSERT_TRUE(piece);
  ASSERT_TRUE(piece->entryClipped());
  const engine::Vector3 start = piece->transform()->position();
  EXPECT_GT(start.y, cell.y + pitch * 0.8f);
  auto above = Shoot("mask_above.png");
  EXPECT_TRUE(Same(AtWorld(*above, start), AtWorld(*empty, start)))
      << "above the board " << Text(AtWorld(*above, start)) << " for " << Text(AtWorld(*empty, start));

  // Part way in: its centre just above the board's edge.
  const engine::Vector3 across = cell + up * 0.55f;
  piece->transform()->SetPosition(across);
  auto crossing = Shoot("mask_crossing.png");
  const engine::Vector3 outside = across + up * 0.2f, inside = across - up * 0.15f;
  EXPECT_TRUE(Same(AtWorld(*crossing, outside), AtWorld(*empty, outside)))
      << "beyond the edge " << Text(AtWorld(*crossing, outside)) << " for " << Text(AtWorld(*empty, outside));
  EXPECT_FALSE(Same(AtWorld(*crossing, inside), AtWorld(*empty, inside)))
      << "the part inside shows " << Text(AtWorld(*crossing, inside));

  // Landed: the whole piece is drawn and nothing clips it any more.
  ASSERT_TRUE(WaitForInput());
  ASSERT_TRUE(piece);
  EXPECT_EQ(bm()->GetSlot(2, 4)->GetChip(), piece.Get());
  EXPECT_FALSE(piece->entryClipped());
  std::vector<engine::SpriteRenderer*> renderers;
  piece->gameObject()->GetAllInChildren<engine::SpriteRenderer>(renderers, true);
  for (engine::SpriteRenderer* r : renderers) EXPECT_FALSE(r->hasClipRect());
  auto landed = Shoot("mask_landed.png");
  EXPECT_FALSE(Same(AtWorld(*landed, cell), AtWorld(*empty, cell))) << "the landed piece shows";
  EXPECT_FALSE(Same(AtWorld(*landed, cell + up * 0.3f), AtWorld(*empty, cell + up * 0.3f)));
}

}  // namespace
