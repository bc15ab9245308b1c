// The first built-in level's board drawn headless through a board camera and read back: each
// piece shows its colour at its cell, cells show the checker, and outside the board is clear.
// Set OAK_BOARD_SCREENSHOT to a file path to keep the picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/level_file.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "tests/board/board_fixture.h"
#include "tests/support/png_image.h"

namespace {
using namespace oak;

using Rgb = oaktest::Rgba;
using oaktest::Png;

// The piece colours told apart by their strongest channels.
bool LooksLike(int colourId, Rgb c) {
  switch (colourId) {
    case 0: return c.r > c.g + 70 && c.r > c.b + 70;                     // red
    case 1: return c.r > c.b + 120 && c.g > c.b + 20 && c.r > c.g + 20;  // orange
    case 2: return c.r > c.b + 100 && c.g > c.b + 80;                    // yellow
    case 3: return c.g > c.r + 30 && c.g > c.b + 30;                     // green
    case 4: return c.b > c.r + 80;                                       // blue
    case 5: return c.r > c.g + 30 && c.b > c.g + 30;                     // purple
    default: return false;
  }
}

class BoardScreenshot : public oaktest::BoardTest {};

TEST_F(BoardScreenshot, FirstBuiltInLevel) {
  engine::RenderSystem render;  // draws nothing per frame; the screenshot uses the software renderer
  auto file = LoadBuiltInLevel(1);
  ASSERT_TRUE(file);
  MapData::main = std::make_shared<MapData>(file->ToMapData());
  bm->StartBoard();
  FinishEntrance();
  ASSERT_TRUE(Settle(5)) << Picture();

  // A board camera centred on the board, framing its 9 x 68 units across the screen's width.
  engine::GameObject* go = engine::GameObject::Create("BoardCamera");
  engine::Vector3 centre = bm->slotGroup->transform()->position();
  go->transform()->SetPosition({centre.x, centre.y, -10});
  auto* cam = go->Add<engine::Camera>();
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  cam->SetOrthographicSize(9 * BoardManager::slotoffset / 2 / aspect);
  cam->SetBackgroundColor({0.08f, 0.1f, 0.16f, 1});
  cam->SetMain(true);
  RunFrames(1);

  const char* keep = std::getenv("OAK_BOARD_SCREENSHOT");
  const std::string path = keep && *keep ? std::string(keep) : dataDir().str() + "/board.png";
  ASSERT_TRUE(engine::RenderSystem::Screenshot(path));
  Png png(path);
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.w(), engine::Screen::width());
  ASSERT_EQ(png.h(), engine::Screen::height());

  auto pixelOf = [&](engine::Vector3 world) {
    engine::Vector3 s = cam->WorldToScreenPoint(world);
    return png.At(static_cast<int>(s.x), png.h() - 1 - static_cast<int>(s.y));
  };
  int pieces = 0;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      Slot* s = At(x, y);
      if (!s) {
        Rgb c = pixelOf(bm->GetSlotPosition(x, y));
        EXPECT_TRUE(c.r < 40 && c.g < 45 && c.b < 60) << "no cell at " << x << "," << y;
        continue;
      }
      Chip* chip = s->GetChip();
      ASSERT_NE(chip, nullptr);
      // Just below the centre, away from the shine.
      Rgb c = pixelOf(s->transform()->position() + engine::Vector3{4, -6, 0});
      EXPECT_TRUE(LooksLike(chip->id, c))
          << "piece " << chip->id << " at " << x << "," << y << ": " << c.r << "," << c.g << "," << c.b;
      // A cell's corner shows its background, not the piece.
      Rgb corner = pixelOf(s->transform()->position() + engine::Vector3{31, 31, 0});
      EXPECT_TRUE(std::abs(corner.r - corner.b) < 60 && corner.b > corner.r) << "cell corner " << x << "," << y;
      ++pieces;
    }
  }
  EXPECT_EQ(pieces, 49) << "seven columns of seven cells, the generator row included";
}

}  // namespace
