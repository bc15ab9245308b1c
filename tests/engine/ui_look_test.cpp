// What the popup look needs of the UI layer: nine-slice images, radial fills, the text's font and
// outline in its draw commands, timed tint fades, and the UI tween components.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/presentation.h"
#include "engine/render/draw_list.h"
#include "engine/render/font_cache.h"
#include "engine/render/render_system.h"
#include "engine/render/text_layout.h"
#include "engine/tween/ui_tweener.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/png_image.h"

namespace {

using engine::DrawCommand;
using engine::DrawList;
using engine::GameObject;
using engine::Vector2;

class UiLookTest : public oaktest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::Presentation::Install();
  }
  static DrawList Collect(engine::Canvas* c) {
    DrawList list;
    c->CollectDraws(list);
    return list;
  }
  // Area of a command's quad (two triangles 0-1-2 and 0-2-3), in pixels.
  static float Area(const DrawCommand& c) {
    auto tri = [](Vector2 a, Vector2 b, Vector2 d) {
      return std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
    };
    return tri(c.corners[0], c.corners[1], c.corners[2]) + tri(c.corners[0], c.corners[2], c.corners[3]);
  }
};

TEST_F(UiLookTest, SlicedImagesKeepTheirBordersAtAnySize) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  // ui_popup_panel: 128 px with a 44 px border on every side.
  auto* img = MakeImage(root, "panel", {100, 100, 600, 300});
  img->SetSprite("ui_popup_panel");
  img->SetType(engine::ImageType::Sliced);
  DrawList list = Collect(root->Get<engine::Canvas>());
  ASSERT_EQ(list.size(), 9u);
  // Bottom-left cell: 44 x 44 at the rectangle's corner, the sprite's corner in uv.
  const DrawCommand& bl = list.commands()[0];
  EXPECT_NEAR(bl.corners[3].x, 100, 0.01f);
  EXPECT_NEAR(bl.corners[3].y, 1280 - 100, 0.01f);
  EXPECT_NEAR(bl.corners[1].x, 144, 0.01f);
  EXPECT_NEAR(bl.corners[1].y, 1280 - 144, 0.01f);
  EXPECT_NEAR(bl.uv.width, 44.0f / 128, 1e-5f);
  EXPECT_NEAR(bl.uv.y, 0, 1e-6f);
  // The middle stretches over the rest, from the inner edges of the sprite.
  const DrawCommand& mid = list.commands()[4];
  EXPECT_NEAR(mid.corners[0].x, 144, 0.01f);
  EXPECT_NEAR(mid.corners[1].x, 656, 0.01f);
  EXPECT_NEAR(mid.uv.x, 44.0f / 128, 1e-5f);
  EXPECT_NEAR(mid.uv.width, 40.0f / 128, 1e-5f);
  // Smaller than the two borders: they shrink together and nothing overlaps.
  static_cast<engine::RectTransform*>(img->transform())->SetSizeDelta({60, 300});
  list = Collect(root->Get<engine::Canvas>());
  ASSERT_EQ(list.size(), 6u) << "no middle column";
  EXPECT_NEAR(list.commands()[0].corners[1].x - list.commands()[0].corners[0].x, 30, 0.01f);
  // A sprite without a border draws as one quad.
  img->SetSprite("chip_0");
  EXPECT_EQ(Collect(root->Get<engine::Canvas>()).size(), 1u);
}

TEST_F(UiLookTest, RadialFillsCoverTheirShareOfTheRectangle) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* img = MakeImage(root, "gauge", {100, 100, 200, 200});
  img->SetType(engine::ImageType::Filled);
  auto areaOf = [&] {
    float area = 0;
    DrawList list = Collect(root->Get<engine::Canvas>());
    for (const DrawCommand& cmd : list.commands()) {
      EXPECT_TRUE(cmd.cornerUv);
      for (const Vector2& uv : cmd.uvCorners) {
        EXPECT_GE(uv.x, -1e-4f);
        EXPECT_LE(uv.x, 1 + 1e-4f);
        EXPECT_GE(uv.y, -1e-4f);
        EXPECT_LE(uv.y, 1 + 1e-4f);
      }
      area += Area(cmd);
    }
    return area;
  };
  // On a square, every eighth of a full turn from an edge's middle is an eighth of the area;
  // half a 180 sweep or half a 90 sweep is half of it, whatever the origin and direction.
  struct Case {
    engine::FillMethod method;
    float amount;
    float share;
  };
  const Case cases[] = {
      {engine::FillMethod::Radial360, 0.125f, 0.125f}, {engine::FillMethod::Radial360, 0.375f, 0.375f},
      {engine::FillMethod::Radial360, 0.625f, 0.625f}, {engine::FillMethod::Radial360, 0.875f, 0.875f},
      {engine::FillMethod::Radial180, 0.5f, 0.5f},     {engine::FillMethod::Radial90, 0.5f, 0.5f}};
  for (bool clockwise : {true, false}) {
    for (int origin = 0; origin < 4; ++origin) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(origin) + " amount " +
                     std::to_string(c.amount) + (clockwise ? " cw" : " ccw"));
        img->SetFillMethod(c.method);
        img->SetFillOrigin(origin);
        img->SetFillClockwise(clockwise);
        img->SetFillAmount(c.amount);
        EXPECT_NEAR(areaOf(), 40000 * c.share, 2.0f);
      }
      // Between the exact points the area only grows with the amount.
      img->SetFillMethod(engine::FillMethod::Radial360);
      float last = 0;
      for (int k = 1; k < 20; ++k) {
        img->SetFillAmount(k / 20.0f);
        float a = areaOf();
        EXPECT_GT(a, last);
        last = a;
      }
      EXPECT_LT(last, 40000);
    }
  }
  img->SetFillAmount(1);
  EXPECT_EQ(Collect(root->Get<engine::Canvas>()).size(), 1u);
  img->SetFillAmount(0);
  EXPECT_EQ(Collect(root->Get<engine::Canvas>()).size(), 0u);
}

TEST_F(UiLookTest, ARadialFillDrawsItsWedgeInThePicture) {
  engine::RenderSystem render;
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* img = MakeImage(root, "pie", {260, 540, 200, 200});
  img->SetColor({1, 0, 0, 1});
  img->SetType(engine::ImageType::Filled);
  img->SetFillMethod(engine::FillMethod::Radial360);
  img->SetFillOrigin(2);  // from the top, clockwise: the right half at 0.5
  img->SetFillAmount(0.5f);
  RunFrames(1);
  oaktest::TempDir dir;
  ASSERT_TRUE(engine::RenderSystem::Screenshot(dir.str() + "/pie.png"));
  oaktest::Png png(dir.str() + "/pie.png");
  ASSERT_TRUE(png.ok());
  // Draw rows: the square spans 540..740 from the top.
  EXPECT_TRUE(oaktest::Near(png.At(375, 560), {255, 0, 0, 255})) << "the first wedge, from the top to the corner";
  EXPECT_TRUE(oaktest::Near(png.At(420, 600), {255, 0, 0, 255})) << "right half filled";
  EXPECT_TRUE(oaktest::Near(png.At(420, 700), {255, 0, 0, 255}));
  EXPECT_FALSE(oaktest::Near(png.At(300, 600), {255, 0, 0, 255})) << "left half empty";
  EXPECT_FALSE(oaktest::Near(png.At(300, 700), {255, 0, 0, 255}));
}

TEST_F(UiLookTest, VerticalFillsShowTheirOwnEndOfTheSprite) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* bar = MakeImage(root, "bar", {0, 0, 100, 200});
  bar->SetSprite("ui_bar_fill");
  bar->SetType(engine::ImageType::Filled);
  bar->SetFillMethod(engine::FillMethod::Vertical);
  bar->SetFillAmount(0.25f);
  DrawList list = Collect(root->Get<engine::Canvas>());
  ASSERT_EQ(list.size(), 1u);
  // From the bottom: the lower quarter of the rectangle shows the lower quarter of the sprite
  // (uv origin at the bottom left).
  EXPECT_NEAR(list.commands()[0].corners[0].y, 1280 - 50, 0.01f);
  EXPECT_NEAR(list.commands()[0].uv.y, 0, 1e-6f);
  EXPECT_NEAR(list.commands()[0].uv.height, 0.25f, 1e-6f);
  bar->SetFillOrigin(1);
  list = Collect(root->Get<engine::Canvas>());
  EXPECT_NEAR(list.commands()[0].corners[0].y, 1280 - 200, 0.01f);
  EXPECT_NEAR(list.commands()[0].uv.y, 0.75f, 1e-6f);
}

TEST_F(UiLookTest, TheTextFontAndOutlineReachTheDrawCommands) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* t = MakeRect(root, "label", {0, 0, 400, 100})->Add<engine::Text>();
  t->SetText("Title");
  t->SetFont("bold");
  DrawList list = Collect(root->Get<engine::Canvas>());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.commands()[0].font, "bold");
  t->SetOutline({0, 0, 0, 1}, 3);
  t->SetColor({1, 1, 1, 1});
  list = Collect(root->Get<engine::Canvas>());
  ASSERT_EQ(list.size(), 9u) << "eight edge copies under the text";
  EXPECT_EQ(list.commands()[8].color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(list.commands()[0].color, (engine::Color{0, 0, 0, 1}));
  EXPECT_NEAR(list.commands()[0].corners[0].x - list.commands()[8].corners[0].x, 3, 0.01f);
  // The renderer measures and draws the bold family: a bold label is wider.
  auto& fc = engine::FontCache::Instance();
  EXPECT_EQ(fc.FamilyOf("default"), 0);
  EXPECT_EQ(fc.FamilyOf("no such font"), 0);
  EXPECT_NE(fc.FamilyOf("bold"), 0);
  float bold = engine::TextLayout::Measure("Title", 40, true, 0, engine::FontStyle::Regular, fc.FamilyOf("bold")).x;
  float regular = engine::TextLayout::Measure("Title", 40, true, 0, engine::FontStyle::Regular, 0).x;
  EXPECT_GT(bold, regular);
}

TEST_F(UiLookTest, ButtonTintsFadeOverTheirDuration) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* button = MakeButton(root, "button", {100, 100, 200, 80});
  engine::ColorBlock colors = button->colors();
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  colors.fadeDuration = 0.2f;
  button->SetColors(colors);
  auto* image = button->gameObject()->Get<engine::Image>();
  oaktest::PointerDown({150, 130});
  EXPECT_EQ(image->tintColor(), colors.pressedColor) << "the target at once";
  EXPECT_GT(image->shownTint().r, 0.9f) << "the drawn tint starts from the old one";
  RunFrames(5);  // 0.1 s more
  EXPECT_NEAR(image->shownTint().r, 0.75f, 0.06f);
  RunFrames(8);
  EXPECT_NEAR(image->shownTint().r, 0.5f, 1e-4f);
  oaktest::PointerUp({150, 130});
  // A fade on unscaled time runs at time scale 0.
  engine::Time::SetTimeScale(0);
  image->CrossFadeAlpha(0, 0.2f, true);
  RunFrames(15);
  EXPECT_NEAR(image->shownFadeAlpha(), 0, 1e-4f);
  image->CrossFadeAlpha(1, 0.2f, false);
  RunFrames(15);
  EXPECT_NEAR(image->shownFadeAlpha(), 0, 1e-4f) << "scaled time stands still";
  engine::Time::SetTimeScale(1);
}

TEST_F(UiLookTest, UITweenersPlayAfterTheirDelayAndDestroyedOnesRaiseNothing) {
  GameObject* go = MakeRect(MakeCanvas("UI")->gameObject(), "item", {0, 0, 10, 10});
  auto* s = go->Add<engine::TweenScale>();
  s->from = {0, 0, 0};
  s->to = {2, 2, 2};
  s->delay = 0.5f;
  s->duration = 0.5f;
  int finished = 0;
  s->onFinished.Add([&] { ++finished; });
  s->ResetToBeginning();
  EXPECT_EQ(go->transform()->localScale().x, 0);
  RunFrames(30);
  EXPECT_NEAR(go->transform()->localScale().x, 0, 0.05f) << "still waiting";
  RunFrames(15);
  EXPECT_NEAR(go->transform()->localScale().x, 1, 0.1f);
  RunFrames(20);
  EXPECT_EQ(go->transform()->localScale().x, 2);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(s->enabled()) << "a one-shot switches itself off";
  // Restarted, then destroyed mid-play: no finish.
  s->ResetToBeginning();
  s->PlayForward();
  RunFrames(40);
  engine::GameObject::Destroy(go);
  RunFrames(60);
  EXPECT_EQ(finished, 1);
}

}  // namespace
