// Headless pictures of the common popups over the demo backdrop, drawn by the software renderer
// and checked by their pixels: the dimmed scene, the cream panel, the ribbon, the button kinds,
// the text and the reward icons. OAK_SHOT_DIR=dir keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_common.h"
#include "shell/popup_demo.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/popup_templates.h"
#include "shell/ui_style.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/png_image.h"
#include "tests/support/screenshot.h"

using oaktest::Near;
using oaktest::Png;
using oaktest::Rgba;

namespace {

Rgba Of(engine::Color c) {
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f),
          255};
}
Rgba Dimmed(engine::Color c, float dim) { return Of({c.r * (1 - dim), c.g * (1 - dim), c.b * (1 - dim), 1}); }

class PopupScreenshotTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Presentation::Install();
    render_ = std::make_unique<engine::RenderSystem>();
    oak::RegisterCommonPopupTemplates();
    oak::popup_demo::BuildBackdrop();
  }
  void TearDown() override {
    render_.reset();
    EngineTest::TearDown();
  }
  // The picture of this frame, kept under OAK_SHOT_DIR when set.
  std::unique_ptr<Png> Shoot(const std::string& name) { return oaktest::ShootScreen(dataDir().str(), name); }
  // Draw pixel (top-left origin) of a point of an object's rectangle, (0.5, 0.5) its centre.
  static std::pair<int, int> At(engine::GameObject* go, float fx = 0.5f, float fy = 0.5f) {
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);  // bottom left, top left, top right, bottom right
    float x = c[0].x + (c[2].x - c[0].x) * fx, y = c[0].y + (c[2].y - c[0].y) * fy;
    return {static_cast<int>(x), 1280 - static_cast<int>(y)};
  }
  static Rgba PixelOf(const Png& png, std::pair<int, int> p) { return png.At(p.first, p.second); }
  // Pixels darker than `maxSum` (r + g + b) in a box: glyphs on a light ground.
  static int DarkPixels(const Png& png, int x0, int y0, int x1, int y1, int maxSum = 400) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Rgba p = png.At(x, y);
        n += p.r + p.g + p.b < maxSum ? 1 : 0;
      }
    return n;
  }
  std::unique_ptr<engine::RenderSystem> render_;
};

TEST_F(PopupScreenshotTest, AYesNoQuestionOverTheDimmedScene) {
  ASSERT_TRUE(oak::popup_demo::Open("yesno"));
  RunFrames(90);
  auto p = oak::PopupManager::Instance()->CurrentPopup.As<oak::PopupCommonYesNo>();
  ASSERT_TRUE(p);
  auto png = Shoot("popup_yesno.png");
  ASSERT_EQ(png->w(), 720);
  // The scene behind: sky and grass under a black dim of 0.8.
  EXPECT_TRUE(Near(png->At(20, 100), Dimmed(oak::ui::palette::kSkyTop, 0.8f), 6)) << "dimmed sky";
  EXPECT_TRUE(Near(png->At(20, 1200), Dimmed(oak::ui::palette::kGrass, 0.8f), 6)) << "dimmed grass";
  // The cream panel, centred on the canvas, with its brown outline at the left edge.
  engine::GameObject* panel = p->MainView->Find("Panel");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(Near(PixelOf(*png, At(panel, 0.1f, 0.3f)), Of(oak::ui::palette::kPanelBody), 4)) << "panel body";
  auto [left, mid] = At(panel, 0, 0.5f);
  EXPECT_TRUE(Near(png->At(left + 3, mid), Of(oak::ui::palette::kPanelOutline), 40)) << "panel outline";
  EXPECT_EQ(At(panel).first, 360);
  EXPECT_NEAR(At(panel).second, 640, 1);
  // The ribbon across the panel's top edge, orange.
  engine::GameObject* ribbon = panel->Find("Ribbon");
  ASSERT_TRUE(ribbon);
  EXPECT_NEAR(At(ribbon).second, At(panel, 0.5f, 1).second, 1) << "centred on the top edge";
  EXPECT_TRUE(Near(PixelOf(*png, At(ribbon, 0.1f, 0.5f)), {214, 98, 50, 255}, 24)) << "ribbon";
  // The white title with its dark edge on the ribbon.
  auto [rx, ry] = At(ribbon);
  int white = 0, edge = 0;
  for (int y = ry - 25; y < ry + 25; ++y)
    for (int x = rx - 80; x < rx + 80; ++x) {
      Rgba q = png->At(x, y);
      white += q.r > 235 && q.g > 235 && q.b > 235;
      edge += q.r < 110 && q.g < 60;
    }
  EXPECT_GT(white, 150) << "title glyphs";
  EXPECT_GT(edge, 80) << "title outline";
  // Yes on the right in green, No on the left in blue, each with a white label.
  engine::GameObject* yes = panel->Find("ButtonYes");
  engine::GameObject* no = panel->Find("ButtonNo");
  ASSERT_TRUE(yes && no);
  EXPECT_GT(At(yes).first, At(no).first);
  EXPECT_TRUE(Near(PixelOf(*png, At(yes, 0.08f, 0.5f)), {74, 156, 78, 255}, 22)) << "green yes";
  EXPECT_TRUE(Near(PixelOf(*png, At(no, 0.08f, 0.5f)), {44, 133, 218, 255}, 22)) << "blue no";
  EXPECT_EQ(p->TextButtonYes->text(), "Yes");
  EXPECT_EQ(p->TextButtonNo->text(), "No");
  // The message in brown on the cream body.
  engine::GameObject* body = panel->Find("Body");
  auto [bx0, by1] = At(body, 0, 0);
  auto [bx1, by0] = At(body, 1, 1);
  EXPECT_GT(DarkPixels(*png, bx0, by0, bx1, by1), 300) << "message glyphs";
  // The close button in the top-right corner: red with a white cross.
  engine::GameObject* close = panel->Find("Close");
  ASSERT_TRUE(close);
  EXPECT_TRUE(Near(PixelOf(*png, At(close, 0.25f, 0.5f)), {220, 70, 66, 255}, 30)) << "close button";
}

TEST_F(PopupScreenshotTest, ARewardPopupShowsItsIconsInTwoRows) {
  ASSERT_TRUE(oak::popup_demo::Open("reward"));
  RunFrames(120);
  auto p = oak::PopupManager::Instance()->CurrentPopup.As<oak::PopupRewardItems>();
  ASSERT_TRUE(p);
  auto png = Shoot("popup_reward.png");
  // Five rewards: three in the first row, two in the second, each icon at its own place.
  struct Slot {
    int index;
    Rgba colour;
    int tol;
    float fx, fy;  // a point on the icon's face
  };
  const Slot slots[] = {{0, {255, 196, 40, 255}, 40, 0.3f, 0.35f},   // coin, gold
                        {1, {150, 200, 100, 255}, 45, 0.3f, 0.35f},  // soft coin, leaf green
                        {2, {247, 140, 40, 255}, 45, 0.3f, 0.35f},   // hammer, orange
                        {6, {220, 60, 60, 255}, 45, 0.33f, 0.62f}};  // unlimited hearts, red
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.index);
    engine::GameObject* icon = p->rewardItemViews[s.index]->rewardIcon->gameObject();
    ASSERT_TRUE(icon->activeInHierarchy());
    EXPECT_TRUE(Near(PixelOf(*png, At(icon, s.fx, s.fy)), s.colour, s.tol));
    // Its count under it, dark on cream.
    engine::GameObject* count = p->rewardItemViews[s.index]->rewardCount->gameObject();
    auto [x0, y1] = At(count, 0, 0);
    auto [x1, y0] = At(count, 1, 1);
    EXPECT_GT(DarkPixels(*png, x0, y0, x1, y1), 60);
  }
  EXPECT_FALSE(p->rewardItemViews[3]->gameObject()->activeSelf());
  // The rows are centred: the second row's two icons straddle the middle.
  EXPECT_NEAR((At(p->rewardItemViews[6]->gameObject()).first + At(p->rewardItemViews[7]->gameObject()).first) / 2.0,
              360, 2);
  EXPECT_LT(At(p->rewardItemViews[0]->gameObject()).second, At(p->rewardItemViews[6]->gameObject()).second);
  // The claim button in green under them.
  engine::GameObject* claim = p->MainView->Find("Panel/ButtonClaim");
  ASSERT_TRUE(claim);
  EXPECT_TRUE(Near(PixelOf(*png, At(claim, 0.06f, 0.5f)), {74, 156, 78, 255}, 22));
}

}  // namespace
