// Boosters bought for coins in a level and before one.
#include <gtest/gtest.h>

#include <vector>

#include "shop/popup_in_game_item_store.h"
#include "tests/shop/shop_test_fixture.h"

namespace {

using oak::BoosterType;
using oak::PlayerDataManager;
using oaktest::ShopTest;

// A purchase adds 3 of the booster: 190 coins for the hammer, 90 for the shuffle, 290 for the
// VBomb. With one coin too few, or a type the store has no row for, coins and stock stay as they
// were and no effect plays.
TEST_F(ShopTest, InGameStoreCreditsTheBoostersWithTheCoins) {
  struct Case {
    BoosterType type;
    int coins;
    oak::PopupInGameItemStoreNew::BuyResult result;
    int coinsAfter, stockGain, effect;
  };
  using R = oak::PopupInGameItemStoreNew::BuyResult;
  const Case cases[] = {
      {BoosterType::Hammer, 190, R::Bought, 0, 3, 134},       {BoosterType::Hammer, 189, R::TooFewCoins, 189, 0, -1},
      {BoosterType::Shuffle, 100, R::Bought, 10, 3, 140},     {BoosterType::VBomb, 290, R::Bought, 0, 3, 139},
      {BoosterType::PreRainbow, 1000, R::NoRow, 1000, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    pd->SetCoin(c.coins);
    pd->UpdateBoosterData(c.type, 0);
    int effect = -1, stockAtFlight = -1;
    // This hook is static and captures locals of the loop body by reference, so each pass has to
    // install its own.
    oak::PopupInGameItemStoreNew::showPurchasedBooster = [&](int e, BoosterType t, int) {
      effect = e;
      stockAtFlight = pd->BoosterStock(t);
    };
    auto* store = Make<oak::PopupInGameItemStoreNew>();
    store->Open(c.type);
    EXPECT_EQ(store->OnPressBuyItem(), c.result);
    EXPECT_EQ(pd->Coin(), c.coinsAfter);
    EXPECT_EQ(pd->BoosterStock(c.type), c.stockGain);
    EXPECT_EQ(effect, c.effect);
    if (effect >= 0) { EXPECT_EQ(stockAtFlight, 3) << "credited before the flight shows it"; }
  }
  // Cleared because the variables it captured are gone; a later purchase calling it would write to
  // dead locals.
  oak::PopupInGameItemStoreNew::showPurchasedBooster = nullptr;
}

// The callback must be heard exactly once per opening, whether the popup ends by a purchase or by
// a close. The price of 150 is met exactly in the first case and missed by one in the second;
// CandyPack is granted with 0 coins.
TEST_F(ShopTest, PreGameBoosterPurchaseReportsOnce) {
  struct Case {
    BoosterType type;
    int coins;
    bool buy;
    int coinsAfter, stockGain;
    std::vector<bool> heard;
  };
  const Case cases[] = {
      {BoosterType::PreSimpleBomb, 150, true, 0, 3, {true}},
      {BoosterType::PreSimpleBomb, 149, true, 149, 0, {false}},  // the buy fails, then the close
      {BoosterType::CandyPack, 0, true, 0, 3, {true}},
      {BoosterType::PreRainbow, 500, false, 500, 0, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    pd->SetCoin(c.coins);
    pd->UpdateBoosterData(c.type, 0);
    std::vector<bool> heard;
    auto* popup = Make<oak::PopupPurchaseBooster>();
    popup->Open(c.type, [&](bool b) { heard.push_back(b); });
    if (c.buy) popup->OnEventBuy();
    // After a successful buy this close must stay silent. Without a buy it is the close itself
    // that reports false.
    popup->OnEventClose();  // the close or back key after the popup ended reports nothing more
    if (heard.empty()) popup->OnEventClose();
    EXPECT_EQ(pd->Coin(), c.coinsAfter);
    EXPECT_EQ(pd->BoosterStock(c.type), c.stockGain);
    EXPECT_EQ(heard, c.heard);
  }
}

}  // namespace
