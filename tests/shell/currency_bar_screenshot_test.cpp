// The currency bar over the lobby, drawn headless: hearts with their refill time, coins with
// their shop button, soft coins, each where the layout puts it. OAK_SHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/player_data_manager.h"
#include "engine/presentation.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "shell/update_coin.h"
#include "shell/update_heart.h"
#include "shell/update_soft_coin.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/png_image.h"

using oaktest::Near;
using oaktest::Png;
using oaktest::Rgba;

namespace {

class CurrencyBarScreenshot : public oaktest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    engine::Presentation::Install();
  }
  // Pixels of the picture (top-left origin) whose colour is near `want`, in a box.
  static int Count(const Png& png, int x0, int y0, int x1, int y1, Rgba want, int tol = 40) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Near(png.At(x, y), want, tol) ? 1 : 0;
    return n;
  }
  static int Whites(const Png& png, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Rgba p = png.At(x, y);
        n += (p.r > 225 && p.g > 225 && p.b > 225) ? 1 : 0;
      }
    return n;
  }
  std::string Shoot(const std::string& name) {
    std::string path = dir_.str() + "/" + name;
    EXPECT_TRUE(engine::RenderSystem::Screenshot(path));
    if (const char* keep = std::getenv("OAK_SHOT_DIR"))
      engine::RenderSystem::Screenshot(std::string(keep) + "/" + name);
    return path;
  }
  oaktest::TempDir dir_;
};

TEST_F(CurrencyBarScreenshot, TheBarShowsHeartsCoinsAndSoftCoinsAtTheirPlaces) {
  engine::RenderSystem render;
  BootToLobby();
  oak::PlayerDataManager* player = oak::PlayerDataManager::Instance();
  player->SetCoin(12580);
  player->SetSoftCoin(340);
  player->SetHeartCountInMemory(3);
  RunFrames(60);  // the bar's slide and the hearts' refresh
  const std::string path = Shoot("currency_bar_lobby.png");

  // The labels say what the player has.
  oak::UIManager* m = ui();
  EXPECT_EQ(m->updateCoin->text->text(), "12,580");
  EXPECT_EQ(m->updateSoftCoin->text->text(), "340");
  EXPECT_EQ(m->ObjTopBarHeart->TextHeartCount->text(), "3");
  EXPECT_NE(m->ObjTopBarHeart->TextHeartRefillTime->text().find(':'), std::string::npos) << "a refill countdown";
  EXPECT_TRUE(m->ObjTopBarHeart->ObjHeartPlusButton->activeSelf()) << "hearts are missing: the buy button shows";

  Png png(path);
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.w(), 720);
  ASSERT_EQ(png.h(), 1280);
  // The bar's centre line is 50 px under the top edge; the counters are centred at x 136, 368
  // and 600, each with its icon 90 px left of its centre.
  EXPECT_GT(Count(png, 22, 30, 36, 44, {229, 57, 53, 255}, 70), 60) << "red heart icon";
  EXPECT_GT(Count(png, 260, 54, 296, 68, {249, 190, 40, 255}, 60), 80) << "gold coin icon";
  EXPECT_GT(Count(png, 492, 54, 528, 68, {150, 200, 90, 255}, 60), 80) << "green soft-coin icon";
  // Dark capsules under the numbers, and white numbers on them.
  for (int cx : {136, 368, 600}) {
    SCOPED_TRACE(cx);
    EXPECT_GT(Count(png, cx - 40, 66, cx + 40, 72, {34, 45, 68, 255}, 30), 300) << "capsule";
    EXPECT_GT(Whites(png, cx - 54, 36, cx + 50, 64), 60) << "number";
  }
  EXPECT_GT(Count(png, 444, 40, 464, 60, {100, 180, 70, 255}, 60), 80) << "green + of the coin shop";
  // Under the bar the lobby's sky shows.
  EXPECT_TRUE(Near(png.At(360, 140), {160, 215, 250, 255}, 40));
}

TEST_F(CurrencyBarScreenshot, ThePaintRollerPaintsFromTheTopAndTheLoadingDimCoversAll) {
  engine::RenderSystem render;
  BootToLobby();
  ASSERT_TRUE(oak::LevelScene::LoadBuiltInLevelAsMain(1));
  oak::SceneLoading::GoToNextScene(oak::SceneType::Game, oak::SceneChangeEffect::PaintRoller, oak::AdAccessedBy::Etc);
  RunFrames(24);  // 0.4 s into the roll
  Png mid(Shoot("cover_paint_roller.png"));
  ASSERT_TRUE(mid.ok());
  const Rgba paint{63, 127, 196, 255};
  EXPECT_TRUE(Near(mid.At(360, 150), paint, 20)) << "painted at the top";
  EXPECT_FALSE(Near(mid.At(360, 1200), paint, 20)) << "not yet at the bottom";
  RunFrames(70);  // the screen is painted
  Png full(Shoot("cover_painted.png"));
  for (int y : {20, 640, 1260}) EXPECT_TRUE(Near(full.At(200, y), paint, 20)) << y;
  ASSERT_TRUE(WaitForScene(oak::SceneType::Game));

  ui()->ShowLoading();
  RunFrames(30);
  Png dim(Shoot("loading_indicator.png"));
  // The dim darkens the level's navy background; the spinner's plate is darker still.
  Rgba corner = dim.At(20, 1260);
  EXPECT_LT(corner.r + corner.g + corner.b, 3 * 60);
  Rgba dot = dim.At(360, 640 - 44);
  EXPECT_GT(dot.r, 150) << "a spinner dot";
}

TEST_F(CurrencyBarScreenshot, TheBarLiesUnderPopupsUntilAskedOverThem) {
  engine::RenderSystem render;
  BootToLobby();
  engine::Ref<oak::Popup> p = popups()->Create(oak::PopupType::PopupCommonInfo);
  ASSERT_TRUE(p);
  p->BaseOpen();
  RunFrames(60);
  // The gold coin icon, dimmed by the popup's blocker or drawn over it.
  auto coinBrightness = [&](const std::string& name) {
    Png png(Shoot(name));
    Rgba c = png.At(256, 40);
    return c.r + c.g + c.b;
  };
  const int under = coinBrightness("currency_bar_under_popup.png");
  ui()->SetCoinCurrencyMenuLayer(true);
  RunFrames(2);
  const int over = coinBrightness("currency_bar_over_popup.png");
  EXPECT_GT(over, under + 150);
  EXPECT_GT(over, 3 * 150);
}

TEST_F(CurrencyBarScreenshot, TheBarSlidesAwayWhenHidden) {
  engine::RenderSystem render;
  BootToLobby();
  RunFrames(40);
  ui()->HideCoinCurrencyMenuLayer(true);
  RunFrames(40);
  Png png(Shoot("currency_bar_hidden.png"));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(Count(png, 0, 30, 720, 70, {34, 45, 68, 255}, 30), 0) << "no capsule left on screen";
}

}  // namespace
