// A board with one of each special piece drawn headless and read back: each kind shows its own
// mark. Set OAK_SPECIALS_SCREENSHOT to a file path to keep the picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "pieces/simple_chip.h"
#include "tests/pieces/pieces_fixture.h"
#include "tests/support/png_image.h"

namespace {
using namespace oak;

using Rgb = oaktest::Rgba;
using oaktest::Png;

bool Whitish(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

class SpecialsScreenshot : public oaktest::PiecesTest {};

TEST_F(SpecialsScreenshot, EachSpecialKindShowsItsMark) {
  engine::RenderSystem render;
  std::map<std::pair<int, int>, std::string> cells;
  const char* cols[9] = {"N1", "N2", "N3", "N4", "N5", "N6", "N1", "N2", "N3"};
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) cells[{x, y}] = cols[(x + 2 * y) % 9];
  cells[{1, 6}] = "N1B";
  cells[{3, 6}] = "N5H";
  cells[{5, 6}] = "N4V";
  cells[{7, 6}] = "N0W";
  cells[{2, 3}] = "N3C";
  cells[{5, 3}] = "N2R";
  cells[{7, 3}] = "N6H";
  cells[{1, 1}] = "N2V";
  cells[{4, 1}] = "N6B";
  Build(oaktest::BoardText(cells));
  bm->AddPowerup(7, 1, Powerup::Plus5Move, 3);
  RunFrames(60, 1.0 / 60);  // creation flourishes over

  engine::GameObject* go = engine::GameObject::Create("BoardCamera");
  engine::Vector3 centre = bm->GetSlotPosition(4, 4);
  go->transform()->SetPosition({centre.x, centre.y, -10});
  auto* cam = go->Add<engine::Camera>();
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  cam->SetOrthographicSize(9.6f * BoardManager::slotoffset / 2 / aspect);
  cam->SetBackgroundColor({0.08f, 0.1f, 0.16f, 1});
  cam->SetMain(true);
  RunFrames(1);

  const char* keep = std::getenv("OAK_SPECIALS_SCREENSHOT");
  const std::string path = keep && *keep ? std::string(keep) : dataDir().str() + "/specials.png";
  ASSERT_TRUE(engine::RenderSystem::Screenshot(path));
  Png png(path);
  ASSERT_TRUE(png.ok());
  auto pixel = [&](int x, int y, float dx, float dy) {
    engine::Vector3 s = cam->WorldToScreenPoint(bm->GetSlotPosition(x, y) + engine::Vector3{dx, dy, 0});
    return png.At(static_cast<int>(s.x), png.h() - 1 - static_cast<int>(s.y));
  };
  // Area bomb: a white ring near the piece's edge.
  EXPECT_TRUE(Whitish(pixel(1, 6, 0, 27)));
  // Line bombs: white stripes along their axis, not across it.
  EXPECT_TRUE(Whitish(pixel(3, 6, 20, 13)));
  EXPECT_FALSE(Whitish(pixel(3, 6, 13, 20)));
  EXPECT_TRUE(Whitish(pixel(5, 6, 13, 20)));
  EXPECT_FALSE(Whitish(pixel(5, 6, 20, 13)));
  // Rainbow: dots of different colours around its core.
  Rgb top = pixel(7, 6, 0, 17), bottom = pixel(7, 6, 0, -17);
  EXPECT_GT(top.r, top.b + 80) << "red dot on top";
  EXPECT_GT(bottom.g, bottom.r + 20) << "green dot below";
  // 2 x 2 chip: larger, its golden tile reaches the cell's corner.
  Rgb corner = pixel(2, 3, 31, -31);
  EXPECT_TRUE(corner.r > 150 && corner.g > 110 && corner.b < 90) << corner.r << "," << corner.g << "," << corner.b;
  // Chameleon: its ring just outside the piece.
  Rgb ring = pixel(5, 3, 0, 31);
  EXPECT_TRUE(ring.g > 180 || ring.r > 180) << ring.r << "," << ring.g << "," << ring.b;
  // Plus-move chip: visible, with its green badge.
  Rgb badge = pixel(7, 1, 16, -16);
  EXPECT_TRUE(badge.g > badge.r + 40 || Whitish(badge)) << badge.r << "," << badge.g << "," << badge.b;
  Rgb body = pixel(7, 1, -8, 8);
  EXPECT_GT(body.g, body.b + 30) << "green piece under the badge";
}

}  // namespace
