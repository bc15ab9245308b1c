// A small scene rendered headless to a PNG, read back and checked pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/layer_mask.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/child_process.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/png_image.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Color;
using engine::DrawCommand;
using engine::GameObject;
using engine::Vector2;

// Stand-in for a UI canvas: a solid box and optional text at one depth.
class BoxSource : public engine::DrawSource {
 public:
  BoxSource(float depth, engine::Rect box, Color color, std::string text = {})
      : depth_(depth), box_(box), color_(color), text_(std::move(text)) {
    Register(this);
  }
  float DrawDepth() const override { return depth_; }
  int DrawOrder() const override { return 0; }
  void CollectDraws(engine::DrawList& out) override {
    DrawCommand& c = out.Add();
    c.kind = text_.empty() ? DrawCommand::Kind::Solid : DrawCommand::Kind::Text;
    c.corners[0] = {box_.x, box_.y};
    c.corners[1] = {box_.xMax(), box_.y};
    c.corners[2] = {box_.xMax(), box_.yMax()};
    c.corners[3] = {box_.x, box_.yMax()};
    c.color = color_;
    c.text = text_;
    c.fontSize = 60;
  }

 private:
  float depth_;
  engine::Rect box_;
  Color color_;
  std::string text_;
};

using oaktest::Near;
using oaktest::Png;
using oaktest::Rgba;

class RenderScreenshotTest : public oaktest::EngineTest {
 protected:
  // 100 px per world unit on the 720 x 1280 reference screen.
  engine::Camera* MakeCamera(float depth, Color clear, uint32_t mask) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->Add<engine::Camera>();
    cam->SetOrthographicSize(6.4f);
    cam->SetDepth(depth);
    cam->SetBackgroundColor(clear);
    cam->SetCullingMask(mask);
    return cam;
  }
  engine::SpriteRenderer* MakeSprite(const char* sprite, Vector2 at, int order, float scale = 1, int layer = 0) {
    GameObject* go = GameObject::Create(sprite);
    go->transform()->SetPosition({at.x, at.y, 0});
    go->transform()->SetLocalScale({scale, scale, 1});
    go->SetLayer(layer);
    auto* sr = go->Add<engine::SpriteRenderer>(sprite);
    sr->SetSortingOrder(order);
    return sr;
  }
};

TEST_F(RenderScreenshotTest, SceneWithTwoCamerasAndCanvasesHasTheExpectedPixels) {
  engine::RenderSystem render;  // null back end: counts only
  const int uiLayer = engine::LayerMask::Define("UIInGame");
  ASSERT_GE(uiLayer, 8);

  const Color kBack{0.1f, 0.1f, 0.2f, 1};
  const Color kYellow{1, 1, 0, 1};
  MakeCamera(0, kBack, ~(1u << uiLayer));
  engine::Camera* corner = MakeCamera(1, kYellow, 1u << uiLayer);
  corner->SetRect({0.75f, 0.75f, 0.25f, 0.25f});  // top-right quarter: draw x 540..720, y 0..320
  corner->transform()->SetPosition({50, 50, -10});

  MakeSprite("cell_light", {0, 0}, 0, 3);         // 300 px board tile under the chip
  MakeSprite("chip_0", {0, 0}, 1);                // red circle at the centre
  MakeSprite("chip_4", {-2, 3}, 0);               // blue diamond at draw (160, 340)
  MakeSprite("chip_3", {2, -3}, 0, 1, uiLayer);   // only the corner camera draws this layer...
  MakeSprite("chip_5", {50, 50}, 0, 4, uiLayer);  // ...which shows this purple star at its centre
  auto* hidden = MakeSprite("chip_2", {2, 3}, 5);
  hidden->SetEnabled(false);

  BoxSource hud(0, {0, 1180, 720, 100}, {0, 0.8f, 0, 1});                 // world camera's canvas
  BoxSource between(0.5f, {600, 200, 100, 100}, {0, 1, 1, 1});            // cleared by the corner camera
  BoxSource overlay(100, {560, 140, 40, 40}, {1, 0, 0, 1});               // above every camera
  BoxSource label(100, {0, 1180, 720, 100}, {1, 1, 1, 1}, "SCORE 1200");  // text over the hud

  RunFrames(3);
  EXPECT_EQ(render.backend().framesDrawn(), 3u);
  EXPECT_EQ(render.backend().lastFrame().sprites, 4);  // cell, red, blue; star in the corner
  EXPECT_EQ(render.backend().lastFrame().texts, 1);

  oaktest::TempDir dir;
  std::string path = dir.str() + "/shot.png";
  ASSERT_TRUE(engine::RenderSystem::Screenshot(path));
  // OAK_SHOT_DIR keeps a copy to look at.
  if (const char* keep = std::getenv("OAK_SHOT_DIR"))
    engine::RenderSystem::Screenshot(std::string(keep) + "/render_scene.png");
  Png png(path);
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.w(), 720);
  ASSERT_EQ(png.h(), 1280);

  // Red chip over the tile at the centre; the tile's colour beside it.
  Rgba centre = png.At(360, 650);
  EXPECT_GT(centre.r, 150);
  EXPECT_LT(centre.g, 90);
  EXPECT_LT(centre.b, 90);
  EXPECT_TRUE(Near(png.At(360 - 130, 640), {0x5d, 0x6d, 0x8a, 255}));
  // Blue diamond at its place; its box corner shows the camera's clear colour.
  Rgba blue = png.At(160, 345);
  EXPECT_GT(blue.b, 150);
  EXPECT_LT(blue.r, 100);
  EXPECT_TRUE(Near(png.At(160 - 42, 340 - 42), {26, 26, 51, 255}));
  // The disabled sprite and the other layer's sprite are not drawn by the world camera.
  EXPECT_TRUE(Near(png.At(560, 340), {26, 26, 51, 255}));
  EXPECT_TRUE(Near(png.At(560, 940), {26, 26, 51, 255}));
  // Corner camera: its clear colour, the purple star at its centre, over the depth-0.5 canvas,
  // under the overlay canvas.
  EXPECT_TRUE(Near(png.At(700, 20), {255, 255, 0, 255}));
  Rgba star = png.At(630, 165);
  EXPECT_GT(star.r, 100);
  EXPECT_GT(star.b, 100);
  EXPECT_LT(star.g, 90);
  EXPECT_TRUE(Near(png.At(650, 250), {255, 255, 0, 255}));
  EXPECT_TRUE(Near(png.At(580, 160), {255, 0, 0, 255}));
  // The hud strip, with white text somewhere on it.
  EXPECT_TRUE(Near(png.At(5, 1275), {0, 204, 0, 255}));
  int white = 0;
  for (int y = 1180; y < 1280; ++y) {
    for (int x = 0; x < 720; ++x) {
      Rgba p = png.At(x, y);
      white += (p.r > 230 && p.g > 230 && p.b > 230) ? 1 : 0;
    }
  }
  EXPECT_GT(white, 500);
}

TEST_F(RenderScreenshotTest, ScreenshotFollowsTheScreenSizeAndWorksWithoutCameras) {
  engine::Screen::SetSize(360, 640);
  BoxSource box(0, {0, 0, 100, 100}, {1, 0, 0, 1});
  oaktest::TempDir dir;
  std::string path = dir.str() + "/small.png";
  ASSERT_TRUE(engine::RenderSystem::Screenshot(path));
  engine::Screen::Reset();
  Png png(path);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.w(), 360);
  EXPECT_EQ(png.h(), 640);
  EXPECT_TRUE(Near(png.At(50, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(png.At(200, 300), {24, 32, 48, 255}));  // no camera: the empty screen
}

TEST_F(RenderScreenshotTest, UnwritablePathFailsWithALogLine) {
  EXPECT_FALSE(engine::RenderSystem::Screenshot("/nonexistent-dir/x/shot.png"));
  EXPECT_TRUE(LogContains("[Render] screenshot: cannot write"));
}

TEST_F(RenderScreenshotTest, AShotThatCannotBeWrittenWholeFailsAndLeavesTheOldFile) {
  BoxSource box(0, {0, 0, 300, 300}, {1, 0, 0, 1}, "SCORE 1200");
  oaktest::TempDir dir;
  const std::string path = dir.str() + "/shot.png";
  ASSERT_TRUE(engine::Files::WriteText(path, "old picture"));
  // A full disk, for real even as root: writes past the file size limit fail (EFBIG).
  auto refused = oaktest::RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    return !engine::RenderSystem::Screenshot(path);
  });
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(*refused) << "a cut-off picture was reported as written";
  EXPECT_EQ(engine::Files::ReadText(path), "old picture");
  int files = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.path(), ec), end; !ec && it != end; it.increment(ec)) ++files;
  EXPECT_EQ(files, 1) << "no part-written picture is left";

  // A device in place of the picture is not written into, nor replaced.
  EXPECT_FALSE(engine::RenderSystem::Screenshot("/dev/full"));
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(LogContains("[Render] screenshot: cannot write"));
}

// A source whose numbers went wrong upstream.
class BrokenSource : public engine::DrawSource {
 public:
  BrokenSource() { Register(this); }
  float DrawDepth() const override { return std::nanf(""); }
  int DrawOrder() const override { return 0; }
  void CollectDraws(engine::DrawList& out) override {
    const float nan = std::nanf("");
    const Vector2 bad[3][4] = {{{nan, 0}, {10, 0}, {10, 10}, {0, 10}},
                               {{0, 0}, {3e30f, 0}, {3e30f, 3e30f}, {0, 3e30f}},
                               {{-1e9f, -1e9f}, {1e9f, -1e9f}, {1e9f, 1e9f}, {-1e9f, 1e9f}}};
    for (auto& quad : bad) {
      for (auto kind : {DrawCommand::Kind::Solid, DrawCommand::Kind::Sprite, DrawCommand::Kind::Text}) {
        DrawCommand& c = out.Add();
        c.kind = kind;
        for (int i = 0; i < 4; ++i) c.corners[i] = quad[i];
        c.color = {1, 0, 0, 1};
        c.sprite = "chip_0";
        c.text = "broken";
      }
    }
    DrawCommand& line = out.Add();
    line.kind = DrawCommand::Kind::Line;
    line.points = points_;
    line.pointCount = 3;
    line.lineWidth = nan;
    DrawCommand& clipped = out.Add();
    clipped.kind = DrawCommand::Kind::Solid;
    clipped.corners[1] = {720, 0};
    clipped.corners[2] = {720, 1280};
    clipped.corners[3] = {0, 1280};
    clipped.color = {1, 0, 0, 1};
    clipped.clip = true;
    clipped.clipRect = {nan, 0, 100, 100};
    DrawCommand& noPoints = out.Add();
    noPoints.kind = DrawCommand::Kind::Line;
    noPoints.pointCount = 5;  // and no points
  }

 private:
  Vector2 points_[3] = {{0, 0}, {std::nanf(""), 5}, {100, 100}};
};

TEST_F(RenderScreenshotTest, BrokenNumbersDrawNothingAndNeverCrash) {
  engine::Camera* cam = MakeCamera(0, {0, 0, 0, 1}, engine::LayerMask::kEverything);
  cam->SetDepth(std::nanf(""));
  cam->SetOrthographicSize(std::nanf(""));
  cam->SetRect({std::nanf(""), 0, 1, 1});
  EXPECT_EQ(cam->depth(), 0);
  EXPECT_EQ(cam->orthographicSize(), 5);
  EXPECT_EQ(cam->rect(), (engine::Rect{0, 0, 1, 1}));
  engine::SpriteRenderer* sr = MakeSprite("chip_0", {0, 0}, 0);
  sr->transform()->SetLocalScale({std::nanf(""), 1, 1});
  BrokenSource broken;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(engine::RenderSystem::RenderToSurface(s));
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + 640 * s->pitch + 360 * 4;
  EXPECT_EQ(p[0], 0);  // nothing red anywhere near the middle
  EXPECT_EQ(p[1], 0);
  SDL_FreeSurface(s);
}

}  // namespace

namespace {

// A world clip rectangle cuts a sprite at its edge, a far-reaching one (a half-plane) leaves the
// rest whole, and one the sprite does not meet draws nothing.
TEST_F(RenderScreenshotTest, ASpritesClipRectangleCutsItAtTheEdgeAndOneThatMissesDrawsNothing) {
  engine::RenderSystem render;
  const Color kBack{0.1f, 0.1f, 0.2f, 1};
  MakeCamera(0, kBack, ~0u);
  // 300 px tiles: one at the centre kept above y = 0, one to the left kept below y = 3 (all of
  // it), one at the right whose clip lies far away.
  auto* cut = MakeSprite("cell_light", {0, 0}, 0, 3);
  cut->SetClipRect({-1e5f, 0, 2e5f, 1e5f});
  auto* whole = MakeSprite("cell_dark", {0, -4}, 0, 3);
  whole->SetClipRect({-1e5f, -1e5f, 2e5f, 1e5f + 3});
  auto* gone = MakeSprite("cell_light", {0, 4}, 0, 3);
  gone->SetClipRect({50, 50, 1, 1});
  RunFrames(2);
  EXPECT_EQ(render.backend().lastFrame().sprites, 2) << "the missed sprite makes no command";

  oaktest::TempDir dir;
  const std::string path = dir.str() + "/clip.png";
  ASSERT_TRUE(engine::RenderSystem::Screenshot(path));
  if (const char* keep = std::getenv("OAK_SHOT_DIR"))
    engine::RenderSystem::Screenshot(std::string(keep) + "/render_clip.png");
  Png png(path);
  ASSERT_TRUE(png.ok());
  const Rgba back{26, 26, 51, 255};
  EXPECT_TRUE(Near(png.At(360, 640 - 100), {0x5d, 0x6d, 0x8a, 255})) << "above the edge";
  EXPECT_TRUE(Near(png.At(360, 640 + 100), back)) << "below the edge";
  EXPECT_TRUE(Near(png.At(360, 640 + 400 + 100), {0x4a, 0x58, 0x74, 255})) << "a half-plane keeps it whole";
  EXPECT_TRUE(Near(png.At(360, 640 + 400 - 100), {0x4a, 0x58, 0x74, 255}));
  EXPECT_TRUE(Near(png.At(360, 640 - 400), back)) << "the missed one";
  // Cleared, the cut tile is whole again.
  cut->ClearClipRect();
  RunFrames(1);
  ASSERT_TRUE(engine::RenderSystem::Screenshot(path));
  Png again(path);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(Near(again.At(360, 640 + 100), {0x5d, 0x6d, 0x8a, 255}));
}

}  // namespace
