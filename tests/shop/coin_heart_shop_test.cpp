// The coin shop (rows, packages, the advert row) and the heart shop: what each press costs and grants.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/text.h"
#include "shop/popup_shop_coin.h"
#include "shop/popup_shop_heart.h"
#include "tests/shop/shop_run.h"
#include "tests/shop/shop_test_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using oak::BoosterType;
using oak::PlayerDataManager;
using oaktest::ShopTest;

// Pins amounts in the static tables, so a change to a pack's coins or reward list has to be made
// here as well.
TEST(CoinShopTables, PackagesGrantWhatTheyShow) {
  const auto& pk = oak::PopupShopCoin::shopCoinPackageData();
  EXPECT_EQ(pk[0].coinValue, 550);
  EXPECT_EQ(pk[0].listRewardItemDatas.size(), 6u) << "no simple bombs, no heart time";
  EXPECT_EQ(pk[1].coinValue, 1200);
  ASSERT_EQ(pk[1].listRewardItemDatas.size(), 8u);
  EXPECT_EQ(pk[1].listRewardItemDatas.back(), oak::RewardItemData(oak::ServerItemIndex::UnlimitHeartHour, 3));
  EXPECT_EQ(pk[4].coinValue, 11000);
  EXPECT_EQ(pk[4].listRewardItemDatas[0].value, 24);
  EXPECT_EQ(oak::PopupShopCoin::starterPackageData().coinValue, 150);
  EXPECT_EQ(oak::PopupShopCoin::shopCoinData()[5].coin, 11000);
}

TEST(CoinShop, BuyingARowRaisesTheBalanceBeforeTheItemShowsIt) {
  oaktest::TempDir dir;
  oaktest::ShopRun run(dir.str());
  auto* item = engine::GameObject::Create("item")->Add<oak::ItemsShopCoin>();
  auto* price = engine::GameObject::Create("price")->Add<engine::Text>();
  item->textPrice = price;
  item->SetData(oak::PopupShopCoin::shopCoinData()[1]);
  EXPECT_EQ(price->text(), "--------") << "store not started";
  ASSERT_TRUE(run.Start());
  // The row is handed over again after the store has started, because the first SetData could only
  // fill in the placeholder.
  item->SetData(oak::PopupShopCoin::shopCoinData()[1]);
  EXPECT_EQ(price->text(), "$ 4.99");
  const int before = run.player().Coin();
  // Starts at -1, so a handler that is never called cannot pass for a balance.
  int balanceWhenShown = -1;
  ASSERT_TRUE(item->OnPressPurchaseButton());
  // The purchase completes during the frames below, not inside the press, so a handler added now
  // still hears it. It reads the balance at that moment, which must already include the 550 coins.
  run.iap().AddPurchaseSuccessHandler([&](int, double) { balanceWhenShown = run.player().Coin(); });
  run.Frames(2);
  EXPECT_EQ(run.player().Coin(), before + 550);
  EXPECT_EQ(item->shownPurchases, 1);
  EXPECT_EQ(balanceWhenShown, before + 550);
}

// A view is used up at the reward, not at the press. In the last case one view is left and both
// presses are accepted; the first advert to end pays 10 coins and takes the count to 0, and the
// second finds none left and pays nothing. An advert that ends without a reward keeps its view.
TEST_F(ShopTest, CoinAdRowChecksTheDailyLimitAtThePressAndAtTheReward) {
  struct Case {
    int remain;
    bool adReady;
    std::vector<bool> presses;  // the answer of each advert, all pressed before any ends
    int coinsGained, remainAfter, adsShown;
  };
  const Case cases[] = {
      {5, true, {true}, 10, 4, 1}, {5, true, {false}, 0, 5, 1},       {0, true, {true}, 0, 0, 0},
      {5, false, {true}, 0, 5, 0}, {1, true, {true, true}, 10, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remain);
    FakeAds(c.adReady);
    pd->RemainAdViewByCoinShop = c.remain;
    pd->SetCoin(100);
    auto* row = Make<oak::ItemsShopCoinByAD>();
    int shown = 0;
    for (size_t i = 0; i < c.presses.size(); ++i) shown += row->OnPressViewAD() ? 1 : 0;
    // A refused press leaves no advert waiting, so there may be fewer to end than presses.
    for (bool r : c.presses)
      if (!pendingAds.empty()) EndAd(r);
    EXPECT_EQ(shown, c.adsShown);
    EXPECT_EQ(pd->Coin() - 100, c.coinsGained);
    EXPECT_EQ(pd->RemainAdViewByCoinShop, c.remainAfter);
  }
}

// The price is 90 coins for a refill to 5 hearts, however many are missing: 500 coins and 0 hearts
// become 410 and 5. One coin short or hearts already full changes neither balance.
TEST_F(ShopTest, HeartShopArithmetic) {
  struct Case {
    int coins, hearts;
    oak::PopupShopHeart::BuyResult result;
    int coinsAfter, heartsAfter;
  };
  using R = oak::PopupShopHeart::BuyResult;
  const Case cases[] = {
      {90, 4, R::Bought, 0, 5},
      {500, 0, R::Bought, 410, 5},
      {89, 4, R::TooFewCoins, 89, 4},
      {90, 5, R::HeartsFull, 90, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coins << " coins, " << c.hearts << " hearts");
    pd->SetCoin(c.coins);
    pd->SetHeartCountInMemory(c.hearts);
    auto* shop = Make<oak::PopupShopHeart>();
    EXPECT_EQ(shop->OnPressBuyItem(), c.result);
    EXPECT_EQ(pd->Coin(), c.coinsAfter);
    EXPECT_EQ(pd->HeartCount(), c.heartsAfter);
    EXPECT_EQ(shop->isBuyed, c.result == R::Bought);
  }
}

// Each completed advert adds one heart, so five of them lead from 0 to 5.
TEST_F(ShopTest, HeartAdsStopAfterFiveADay) {
  FakeAds(true);
  pd->SetHeartCountInMemory(0);
  for (int i = 0; i < 5; ++i) {
    auto* shop = Make<oak::PopupShopHeart>();
    ASSERT_TRUE(shop->OnPressViewRewardedAd()) << i;
    EndAd(true);
  }
  EXPECT_EQ(pd->HeartCount(), 5);
  // Emptied again so that the sixth press is refused for the daily count and not because the
  // hearts are full.
  pd->SetHeartCountInMemory(0);
  auto* shop = Make<oak::PopupShopHeart>();
  EXPECT_FALSE(shop->OnPressViewRewardedAd());
  EXPECT_EQ(pd->HeartCount(), 0);
}

}  // namespace
