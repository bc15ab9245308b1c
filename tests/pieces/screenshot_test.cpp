// A board with one of each special piece drawn headless and read back: each kind shows its own
// mark. Set OAK_SPECIALS_SCREENSHOT to a file path to keep the picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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

class SpecialsScreenshot : public oaktest::PiecesTest {
 protected:
  // A camera over the whole board draws one frame into a picture, kept at the path the
  // environment variable `keepEnv` names when it is set, else `file` in the data folder.
  bool ShootBoard(const char* keepEnv, const char* file) {
    engine::GameObject* go = engine::GameObject::Create("BoardCamera");
    engine::Vector3 centre = bm->GetSlotPosition(4, 4);
    go->transform()->SetPosition({centre.x, centre.y, -10});
    auto* cam = go->Add<engine::Camera>();
    cam_ = engine::Ref<engine::Camera>(cam);
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    cam->SetOrthographicSize(9.6f * BoardManager::slotoffset / 2 / aspect);
    cam->SetBackgroundColor({0.08f, 0.1f, 0.16f, 1});
    cam->SetMain(true);
    RunFrames(1);
    const char* keep = std::getenv(keepEnv);
    const std::string path = keep && *keep ? std::string(keep) : dataDir().str() + "/" + file;
    if (!engine::RenderSystem::Screenshot(path)) return false;
    shot_ = std::make_unique<Png>(path);
    return shot_->ok();
  }
  // The picture's colour at an offset from a cell's centre.
  Rgb Cell(int x, int y, float dx, float dy) const {
    const engine::Camera* cam = cam_.Get();
    if (!cam || !shot_) return {};
    engine::Vector3 s = cam->WorldToScreenPoint(bm->GetSlotPosition(x, y) + engine::Vector3{dx, dy, 0});
    return shot_->At(static_cast<int>(s.x), shot_->h() - 1 - static_cast<int>(s.y));
  }

 private:
  engine::Ref<engine::Camera> cam_;
  std::unique_ptr<Png> shot_;
};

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

  ASSERT_TRUE(ShootBoard("OAK_SPECIALS_SCREENSHOT", "specials.png"));
  auto pixel = [this](int x, int y, float dx, float dy) { return Cell(x, y, dx, dy); };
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

// A board with every obstacle kind drawn headless: each shows its own picture. Set
// OAK_OBSTACLES_SCREENSHOT to a file path to keep the picture.
TEST_F(SpecialsScreenshot, EachObstacleKindShowsItsOwnPicture) {
  engine::RenderSystem render;
  std::map<std::pair<int, int>, std::string> cells;
  const char* cols[4] = {"N1", "N2", "N3", "N4"};
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) cells[{x, y}] = cols[(x + 2 * y) % 4];
  const std::map<std::pair<int, int>, std::string> kinds = {
      {{0, 8}, "O2.1"},      {{1, 8}, "O2.2"},     {{2, 8}, "O2.3"},     {{4, 8}, "N2:O1"},    {{6, 8}, "O4"},
      {{8, 8}, "O7"},        {{0, 6}, "O11.1.H1"}, {{1, 6}, "O11.3.H2"}, {{2, 6}, "O11.5.H3"}, {{4, 6}, "O9"},
      {{6, 6}, "O6:O6.1.1"}, {{8, 6}, "O3.4"},     {{0, 4}, "O8.H1"},    {{1, 4}, "O8.H2.C1"}, {{2, 4}, "O8.H3.B1"},
      {{3, 4}, "O8.H2.B2"},  {{4, 4}, "O8.H2.B3"}, {{5, 4}, "O8.G2.T1"}};
  for (const auto& [cell, token] : kinds) cells[cell] = token;
  Build(oaktest::BoardText(cells));
  // A slime child beside its parent, as after one breeding turn.
  gm->life.isPlaying = true;
  engine::TaskHandle grow = gm->StartTask(gm->DoBreedingSlime());
  ASSERT_TRUE(RunUntil([&] { return !grow.IsRunning(); }, 10));
  RunFrames(90, 1.0 / 60);

  ASSERT_TRUE(ShootBoard("OAK_OBSTACLES_SCREENSHOT", "obstacles.png"));
  auto pixel = [this](int x, int y, float dx, float dy) { return Cell(x, y, dx, dy); };
  // The crow is dark, the magical crow purple, the slime parent green, the pastry bag pink.
  Rgb crow = pixel(6, 8, 0, -12), magical = pixel(8, 8, 0, -12);
  EXPECT_LT(crow.r + crow.g + crow.b, 200) << crow.r << "," << crow.g << "," << crow.b;
  EXPECT_GT(magical.b, magical.g + 30) << magical.r << "," << magical.g << "," << magical.b;
  Rgb slime = pixel(4, 6, -18, 0);
  EXPECT_GT(slime.g, slime.r + 40) << slime.r << "," << slime.g << "," << slime.b;
  Rgb bag = pixel(6, 6, -12, 0);
  EXPECT_GT(bag.r, bag.g + 20) << bag.r << "," << bag.g << "," << bag.b;
  // Crackers darken with their levels; the blue drink is blue.
  Rgb c1 = pixel(0, 8, -18, 10), c3 = pixel(2, 8, -18, 10);
  EXPECT_GT(c1.r + c1.g + c1.b, c3.r + c3.g + c3.b + 60);
  Rgb drink = pixel(2, 6, 0, 14);
  EXPECT_GT(drink.b, drink.r + 40) << drink.r << "," << drink.g << "," << drink.b;
}

// The blocks hits never change, drawn headless: number chocolates waiting with their numbers,
// a numbered piece that has turned, a pocket and a rescue friend between crackers. Set
// OAK_COLLECT_SCREENSHOT to a file path to keep the picture.
TEST_F(SpecialsScreenshot, NumberChocolatePocketAndFriendShowTheirOwnPictures) {
  engine::RenderSystem render;
  std::map<std::pair<int, int>, std::string> cells;
  const char* cols[4] = {"N1", "N2", "N3", "N4"};
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) cells[{x, y}] = cols[(x + 2 * y) % 4];
  const std::map<std::pair<int, int>, std::string> kinds = {
      {{1, 7}, "O13.6:1"}, {{3, 7}, "O13.1:2"}, {{5, 7}, "O13.3:3"}, {{7, 7}, "O13.5:9"}, {{1, 4}, "O12"},
      {{5, 4}, "O5"},      {{4, 4}, "O2.1"},    {{6, 4}, "O2.2"},    {{5, 5}, "O2.1"},    {{5, 3}, "O2.1"}};
  for (const auto& [cell, token] : kinds) cells[cell] = token;
  Build(oaktest::BoardText(cells));
  gm->ActiveNumberChocolate(1);
  RunFrames(60, 1.0 / 60);

  ASSERT_TRUE(ShootBoard("OAK_COLLECT_SCREENSHOT", "collect.png"));
  auto pixel = [this](int x, int y, float dx, float dy) { return Cell(x, y, dx, dy); };
  // A waiting block is dark chocolate with a light number in its middle.
  Rgb block = pixel(3, 7, -20, -20), number = pixel(3, 7, 0, 0);
  EXPECT_GT(block.r, block.b + 20) << block.r << "," << block.g << "," << block.b;
  EXPECT_LT(block.r + block.g + block.b, 330) << block.r << "," << block.g << "," << block.b;
  EXPECT_GT(number.r + number.g + number.b, block.r + block.g + block.b + 150) << "the number shows";
  // The turned piece is purple, ringed in chocolate.
  Rgb piece = pixel(1, 7, -12, 4);
  EXPECT_GT(piece.b, piece.g + 30) << piece.r << "," << piece.g << "," << piece.b;
  // The rescue friend is orange, the pocket a dark ring.
  Rgb friendBody = pixel(5, 4, -12, 6);
  EXPECT_GT(friendBody.r, friendBody.b + 80) << friendBody.r << "," << friendBody.g << "," << friendBody.b;
  Rgb ring = pixel(1, 4, 0, 22);
  EXPECT_LT(ring.r + ring.g + ring.b, 300) << ring.r << "," << ring.g << "," << ring.b;
}

}  // namespace
