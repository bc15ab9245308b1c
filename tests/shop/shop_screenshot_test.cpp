// Headless pictures of the shops over the demo backdrop, with the store started: the prices are
// the store's, the buttons are drawn, and a purchase from the coin shop raises the balance.
// OAK_SHOT_DIR=dir keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/player_data_manager.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "shell/popup_demo.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shop/popup_in_game_item_store.h"
#include "shop/popup_shop_coin.h"
#include "shop/popup_shop_heart.h"
#include "shop/shop_popup_templates.h"
#include "shop/store_catalogue.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/png_image.h"
#include "tests/support/screenshot.h"

namespace {

// Opens shop popups in a headless engine and judges them in two ways: by the state of their
// objects and by counting dark pixels in a rendered picture. SetUp prepares the renderer, the
// popup templates, the backdrop and a started store, so the popups a test creates find their
// templates and prices ready. The tests then run frames before they read or shoot, as a picture
// taken too early would catch a popup still opening.
class ShopScreenshotTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Presentation::Install();
    render_ = std::make_unique<engine::RenderSystem>();
    oak::RegisterCommonPopupTemplates();
    oak::RegisterShopPopupTemplates();
    oak::popup_demo::BuildBackdrop();
    pd = oak::PlayerDataManager::Instance();
    iap = oak::IAPManager::Instance();
    iap->UseStore(oak::MakeStandInStore(dataDir().str()));
    iap->Initialize();
    RunFrames(2);
    ASSERT_TRUE(iap->IsStoreInitialized);
  }
  void TearDown() override {
    // The renderer goes before the base class takes the engine down; left to the member's
    // destructor it would outlive that step.
    render_.reset();
    EngineTest::TearDown();
  }
  std::unique_ptr<oaktest::Png> Shoot(const std::string& name) { return oaktest::ShootScreen(dataDir().str(), name); }
  // Pixels far from the panel's cream: drawn things on it.
  static int Drawn(const oaktest::Png& png) {
    int n = 0;
    // Every second pixel of every second row is sampled: 300 columns by 440 rows, 132000 samples.
    // A sample counts when its three channels sum to less than 450, an average below 150, so a
    // limit of 2000 asks for about 1.5 percent of the area.
    for (int y = 200; y < 1080; y += 2)
      for (int x = 60; x < 660; x += 2) {
        auto p = png.At(x, y);
        n += p.r + p.g + p.b < 450 ? 1 : 0;
      }
    return n;
  }
  oak::PlayerDataManager* pd = nullptr;
  oak::IAPManager* iap = nullptr;
  std::unique_ptr<engine::RenderSystem> render_;
};

TEST_F(ShopScreenshotTest, CoinShopShowsStorePricesAndABuyRaisesTheBalance) {
  auto shop = oak::PopupManager::Instance()->Create(oak::PopupType::PopupShopCoin).As<oak::PopupShopCoin>();
  ASSERT_TRUE(shop);
  shop->BaseOpen();
  RunFrames(90);
  using Page = oak::PopupShopCoin::CoinShopPageExpandedType;
  EXPECT_EQ(oak::PopupShopCoin::pageExpandedType, Page::Unexpanded);
  ASSERT_EQ(shop->shopCoinScriptType1.size(), 3u);
  ASSERT_EQ(shop->shopCoinPackageScriptType1.size(), 3u);
  ASSERT_EQ(shop->starterPacks.size(), 1u);
  // The starter pack is on offer: it takes the first page's third package slot.
  const bool starter = pd->IsStarterPackAvailable();
  EXPECT_EQ(shop->starterPacks[0]->gameObject()->activeInHierarchy(), starter);
  EXPECT_EQ(shop->shopCoinPackageScriptType1[2]->gameObject()->activeInHierarchy(), !starter);
  EXPECT_FALSE(shop->ObjMainType2->activeInHierarchy());
  auto png = Shoot("shop_coin.png");
  EXPECT_GT(Drawn(*png), 2000);
  // The balance is read just before the press, so the check holds whatever amount the player
  // starts with.
  const int before = pd->Coin();
  ASSERT_TRUE(shop->shopCoinScriptType1[0]->OnPressPurchaseButton());
  RunFrames(3);
  EXPECT_EQ(pd->Coin(), before + oak::PopupShopCoin::shopCoinData()[0].coin);

  // The expanded page: every package and coin row, scaling in one after another.
  shop->OnPressGoType2();
  EXPECT_EQ(oak::PopupShopCoin::pageExpandedType, Page::Expanded);
  EXPECT_FALSE(shop->ObjMainType1->activeInHierarchy());
  ASSERT_EQ(shop->shopCoinPackageScriptType2.size(), 5u);
  ASSERT_EQ(shop->shopCoinScriptType2.size(), 6u);
  // Three frames start the chain of animations but must not reach the last item, whose scale is
  // still near zero; 90 frames later it has to stand at full size.
  RunFrames(3);
  oak::ItemsShopCoin* last = shop->shopCoinScriptType2.back().Get();
  EXPECT_LT(last->transform()->localScale().x, 0.01f) << "the last item waits its turn";
  RunFrames(90);
  EXPECT_FLOAT_EQ(last->transform()->localScale().x, 1.0f);
  ASSERT_TRUE(last->textPrice);
  EXPECT_EQ(last->textPrice->text(), "$ 74.99");
  EXPECT_GT(Drawn(*Shoot("shop_coin_expanded.png")), 2000);
}

TEST_F(ShopScreenshotTest, HeartShopAndItemStore) {
  // The count is set before the popup opens, because the popup's text is expected to show it.
  pd->SetHeartCountInMemory(2);
  auto heart = oak::PopupManager::Instance()->Create(oak::PopupType::PopupShopHeart).As<oak::PopupShopHeart>();
  ASSERT_TRUE(heart);
  heart->BaseOpen();
  RunFrames(90);
  ASSERT_TRUE(heart->textHeart);
  EXPECT_EQ(heart->textHeart->text(), "2");
  EXPECT_GT(Drawn(*Shoot("shop_heart.png")), 500);
  // The heart shop is closed and given 60 frames to go, so that it does not stand in the next
  // picture.
  heart->OnEventClose();
  RunFrames(60);
  auto store =
      oak::PopupManager::Instance()->Create(oak::PopupType::PopupInGameItemStore).As<oak::PopupInGameItemStoreNew>();
  ASSERT_TRUE(store);
  store->Open(oak::BoosterType::HBomb);
  RunFrames(90);
  EXPECT_EQ(store->textPrice->text(), "290");
  EXPECT_GT(Drawn(*Shoot("shop_item_store.png")), 500);
}

}  // namespace
