// A small real scene: a board sprite under a camera, and an overlay canvas with a panel, a
// button and a label. The headless screenshot must show each where it was placed.
#include <gtest/gtest.h>

#include "engine/presentation.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/png_image.h"

using namespace engine;
using oaktest::Near;
using oaktest::Png;
using oaktest::Rgba;

namespace {

class UiScreenshotTest : public oaktest::UiTest {};

TEST_F(UiScreenshotTest, CanvasAndSpritesLandAtTheirPixels) {
  Presentation::Install();
  RenderSystem render;
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->Add<Camera>();
  cam->SetOrthographicSize(6.4f);  // 100 px per unit on the 720 x 1280 screen
  cam->SetBackgroundColor({0, 0, 0, 1});
  GameObject* chip = GameObject::Create("chip");
  chip->transform()->SetLocalScale({2, 2, 1});
  chip->Add<SpriteRenderer>("chip_4");  // blue diamond at the centre of the screen

  Canvas* canvas = MakeCanvas("HUD", 10);
  Image* panel = MakeImage(canvas->gameObject(), "panel", {0, 1080, 720, 200});  // top band
  panel->SetColor({0, 0.6f, 0, 1});
  Button* button = MakeButton(canvas->gameObject(), "button", {60, 60, 300, 120});  // lower left
  button->gameObject()->Get<Image>()->SetColor({1, 0.5f, 0, 1});
  GameObject* label = MakeRect(panel->gameObject(), "label", {0, 0, 720, 200});
  auto* text = label->Add<Text>();
  text->SetText("MOVES 25");
  text->SetFontSize(80);
  text->SetColor({1, 1, 1, 1});
  text->SetAlignment(TextAlign::MiddleCenter);

  RunFrames(2);
  oaktest::TempDir dir;
  std::string path = dir.str() + "/ui.png";
  ASSERT_TRUE(RenderSystem::Screenshot(path));
  if (const char* keep = std::getenv("OAK_SHOT_DIR")) RenderSystem::Screenshot(std::string(keep) + "/ui_scene.png");
  Png png(path);
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.w(), 720);
  ASSERT_EQ(png.h(), 1280);
  // Draw pixels have a top-left origin: the panel is rows 0..200, the button rows 1100..1220.
  EXPECT_TRUE(Near(png.At(10, 190), {0, 153, 0, 255})) << "panel corner";
  EXPECT_TRUE(Near(png.At(710, 10), {0, 153, 0, 255})) << "panel corner";
  EXPECT_TRUE(Near(png.At(200, 1160), {255, 128, 0, 255})) << "button";
  EXPECT_TRUE(Near(png.At(640, 1200), {0, 0, 0, 255})) << "background beside the button";
  EXPECT_TRUE(Near(png.At(360, 640), {60, 110, 230, 255}, 80)) << "blue chip at the centre";
  // The label draws white glyphs somewhere inside the panel's middle band.
  int white = 0;
  for (int y = 60; y < 140; ++y)
    for (int x = 100; x < 620; ++x) {
      Rgba p = png.At(x, y);
      white += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
    }
  EXPECT_GT(white, 200) << "the label's glyphs";
}

}  // namespace
