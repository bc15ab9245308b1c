// Headless pictures of the offer popups over the demo backdrop with the store started, each on
// its demo player, and the wheel mid-spin. OAK_SHOT_DIR=dir keeps the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "data/player_data_manager.h"
#include "engine/platform/clock.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "shell/popup_demo.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shop/offer_demo.h"
#include "shop/popup_anniversary.h"
#include "shop/shop_popup_templates.h"
#include "shop/store_catalogue.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/png_image.h"
#include "tests/support/screenshot.h"

namespace {

class OfferScreenshotTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Presentation::Install();
    render_ = std::make_unique<engine::RenderSystem>();
    oak::RegisterCommonPopupTemplates();
    oak::RegisterShopPopupTemplates();
    oak::popup_demo::BuildBackdrop();
    auto* iap = oak::IAPManager::Instance();
    iap->UseStore(oak::MakeStandInStore(dataDir().str()));
    iap->Initialize();
    RunFrames(2);
    ASSERT_TRUE(iap->IsStoreInitialized);
  }
  void TearDown() override {
    // The renderer goes before the base fixture is torn down, and the process-wide clock is reset
    // so a date set here cannot reach the next test.
    render_.reset();
    engine::Clock::Reset();
    EngineTest::TearDown();
  }
  std::unique_ptr<oaktest::Png> Shoot(const std::string& name) { return oaktest::ShootScreen(dataDir().str(), name); }
  // Pixels far from the panel's cream: drawn things on it.
  static int Drawn(const oaktest::Png& png) {
    // Every second pixel both ways gives 440 x 300 = 132,000 samples, so the 800 asked for below
    // is about 0.6% of them.
    int n = 0;
    for (int y = 200; y < 1080; y += 2)
      for (int x = 60; x < 660; x += 2) {
        auto p = png.At(x, y);
        n += p.r + p.g + p.b < 450 ? 1 : 0;
      }
    return n;
  }
  std::unique_ptr<engine::RenderSystem> render_;
};

TEST_F(OfferScreenshotTest, EveryOfferPopupIsDrawn) {
  for (const std::string& name : oak::offer_demo::Names()) {
    if (name == "wheelspin") continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(oak::offer_demo::Open(name));
    RunFrames(90);
    EXPECT_NE(oak::PopupManager::Instance()->CurrentPopupType, oak::PopupType::PopupNone);
    EXPECT_GT(Drawn(*Shoot("offer_" + name + ".png")), 800);
    oak::PopupManager::Instance()->CloseAllPopup(false);
    RunFrames(30);
  }
}

TEST_F(OfferScreenshotTest, TheWheelMidSpin) {
  ASSERT_TRUE(oak::offer_demo::Open("wheelspin"));
  auto wheel = oak::PopupManager::Instance()->CurrentPopup.As<oak::Popup1stHappyAnniversarySpin>();
  ASSERT_TRUE(wheel);
  RunFrames(100);
  EXPECT_FALSE(wheel->enableButton) << "still turning";
  // Read before the picture and compared after ten more frames: a wheel that had stopped would
  // give the same angle.
  const float angle = wheel->WheelAngle();
  auto png = Shoot("offer_wheel_mid_spin.png");
  EXPECT_GT(Drawn(*png), 2000);
  RunFrames(10);
  EXPECT_NE(wheel->WheelAngle(), angle) << "and moving";
}

}  // namespace
