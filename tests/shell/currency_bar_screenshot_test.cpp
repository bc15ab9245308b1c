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
  {
    auto* panel = ui()->ObjCoinCurrencyPanel.Get();
    auto* rt = static_cast<engine::RectTransform*>(panel->transform());
    std::printf("DBG panel active %d/%d pos %f %f world %f %f canvas active %d depth %f cam %d\n", panel->activeSelf(),
                panel->activeInHierarchy(), rt->anchoredPosition().x, rt->anchoredPosition().y, rt->position().x,
                rt->position().y, ui()->CurrencyCanvas()->gameObject()->activeInHierarchy(),
                ui()->CurrencyCanvas()->DrawDepth(), ui()->CoinCurrencyCamera->isActiveAndEnabled());
  }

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
  // The bar's centre line is 50 px under the top edge; the widgets are centred at x 122, 360 and
  // 598, each with its icon 90 px left of its centre.
  const int y = 50 - 4;
  EXPECT_GT(Count(png, 14, y + 8, 50, y + 24, {229, 57, 53, 255}, 60), 80) << "red heart icon";
  EXPECT_GT(Count(png, 252, y + 10, 288, y + 26, {249, 190, 40, 255}, 60), 80) << "gold coin icon";
  EXPECT_GT(Count(png, 490, y + 10, 526, y + 26, {150, 200, 90, 255}, 60), 80) << "green soft-coin icon";
  // Dark capsules behind the numbers, and white numbers on them.
  for (int cx : {122, 360, 598}) {
    SCOPED_TRACE(cx);
    EXPECT_GT(Count(png, cx + 60, 42, cx + 80, 58, {34, 45, 68, 255}, 30), 150) << "capsule";
    EXPECT_GT(Whites(png, cx - 50, 34, cx + 70, 66), 60) << "number";
  }
  EXPECT_GT(Count(png, 445, 40, 465, 60, {100, 180, 70, 255}, 60), 100) << "green + of the coin shop";
  // Under the bar the lobby's sky shows.
  EXPECT_TRUE(Near(png.At(360, 140), {160, 215, 250, 255}, 40));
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
