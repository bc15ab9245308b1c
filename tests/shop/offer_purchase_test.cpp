// The money offers through their popups over the stand-in store: each grants its bundle once,
// records the offer in the same save, closes when the coins land, and the state is there after
// a restart; a purchase delivered again at the next start grants nothing twice.
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "engine/platform/obscured_prefs.h"
#include "shop/offer_products.h"
#include "shop/popup_piggy_bank.h"
#include "shop/popup_series_pack.h"
#include "shop/popup_timed_offers.h"
#include "tests/shop/offer_run.h"
#include "tests/support/temp_dir.h"

namespace {

using oak::BoosterType;
using oak::PopupType;
using oaktest::OfferRun;
using P = oak::IAPManager::StoreProductType;

// A snapshot of what an offer can change. It serves both as the balance read from the player and
// as the expected gain in the table. The nine counts are filled by position, so a new field or a
// changed order must be carried into Read and into the rows of cases.
struct Wallet {
  int coin, soft, hammer, candy, hbomb, vbomb, shuffle, preHBomb, preBomb;
  bool unlimited = false;
};

Wallet Read(oak::PlayerDataManager& p) {
  return {p.Coin(),
          p.SoftCoin(),
          p.BoosterStock(BoosterType::Hammer),
          p.BoosterStock(BoosterType::CandyPack),
          p.BoosterStock(BoosterType::HBomb),
          p.BoosterStock(BoosterType::VBomb),
          p.BoosterStock(BoosterType::Shuffle),
          p.BoosterStock(BoosterType::PreHBomb),
          p.BoosterStock(BoosterType::PreSimpleBomb),
          p.IsUnlimitHeart()};
}

// One offer to buy and what it should add. The rows give nine counts for gained and leave its
// unlimited at false; the expected hearts state is the separate unlimited field, because it is a
// state and not an amount to subtract.
struct Case {
  const char* name;
  PopupType popup;
  int arg;  // special offer index, big-sale pack
  Wallet gained;
  bool unlimited;
};

// Presses the buy button of the popup on top and returns whether a purchase began. The cast is
// unchecked, so the popup named by the case must be the current one. The buy methods share no
// common virtual call here, hence one branch for each type.
bool Press(OfferRun& run, const Case& c) {
  auto* top = run.popups().CurrentPopup.Get();
  switch (c.popup) {
    case PopupType::PopupSpecialOffer: return static_cast<oak::PopupSpecialOffer*>(top)->OnPressButtonBuy();
    case PopupType::PopupStarterPack: return static_cast<oak::PopupStarterPack*>(top)->OnPressButtonBuy();
    case PopupType::PopupBigSalePackage:
      return c.arg == 2 ? static_cast<oak::PopupBigSalePackage*>(top)->OnPressButtonBuyPack2()
                        : static_cast<oak::PopupBigSalePackage*>(top)->OnPressButtonBuyPack1();
    case PopupType::PopupDontGiveUp: return static_cast<oak::PopupDontGiveUp*>(top)->OnPressButtonBuy();
    case PopupType::PopupEventEpisodeCoinPack:
      return static_cast<oak::PopupEventEpisodeCoinPack*>(top)->OnEventPressBuy();
    default: return false;
  }
}

// Each case gets its own save directory and two runs over it. The first run buys and compares
// balances; the second stands for a restart, where a lost save or a repeated delivery would show
// as a wrong difference from the first run's starting balance.
TEST(OfferPurchase, EachOfferGrantsItsBundleOnceAndRecordsIt) {
  const Case cases[] = {
      {"special offer 2", PopupType::PopupSpecialOffer, 1, {700, 0, 2, 2, 2, 2, 0, 0, 0}, true},
      {"starter pack", PopupType::PopupStarterPack, 0, {150, 0, 1, 0, 1, 1, 1, 1, 0}, false},
      {"big sale pack 2", PopupType::PopupBigSalePackage, 2, {1500, 0, 2, 0, 0, 0, 0, 2, 2}, true},
      {"don't give up", PopupType::PopupDontGiveUp, 0, {150, 0, 1, 0, 1, 1, 1, 0, 0}, false},
      {"event coin pack", PopupType::PopupEventEpisodeCoinPack, 0, {0, 5000, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oaktest::TempDir dir;
    Wallet before{};
    {
      OfferRun run(dir.str(), oaktest::LocalDay(2024, 5, 4));
      ASSERT_TRUE(run.Start());
      oak::PlayerDataManager& p = run.player();
      p.CurrentLevelNo = 20;
      // Four fresh entries with the second one started, matching the index 1 that the special
      // offer case passes to Open. The big sale is switched on in the same way, as its popup sells
      // a running offer.
      p.specialOfferSaveDatas.assign(4, {});
      p.specialOfferSaveDatas[1].Start();
      p.bigSalePackage.IsPlaying = true;
      // Read after the setup and before the popup opens, so the differences below hold the bundle
      // alone. It is declared outside the block because the second run compares with it too.
      before = Read(p);
      // The special offer needs its index when it opens, so it is created first and opened by its
      // own Open. The other popups take no argument and go through the run's helper.
      if (c.popup == PopupType::PopupSpecialOffer) {
        auto offer = run.popups().Create<oak::PopupSpecialOffer>(c.popup);
        ASSERT_TRUE(offer && offer->Open(c.arg));
        run.Frames(2);
      } else {
        ASSERT_TRUE(run.Open<oak::Popup>(c.popup));
      }
      ASSERT_TRUE(Press(run, c));
      // The answer from the store has not come yet, as no frame has run since the first press. The
      // popup is still on top, which the cast in Press relies on.
      EXPECT_FALSE(Press(run, c)) << "a second press while the first is open starts nothing";
      ASSERT_TRUE(run.Until([&] { return run.Top() == PopupType::PopupNone; })) << "closes when the coins land";
      const Wallet after = Read(p);
      EXPECT_EQ(after.coin - before.coin, c.gained.coin);
      EXPECT_EQ(after.soft - before.soft, c.gained.soft);
      EXPECT_EQ(after.hammer - before.hammer, c.gained.hammer);
      EXPECT_EQ(after.candy - before.candy, c.gained.candy);
      EXPECT_EQ(after.hbomb - before.hbomb, c.gained.hbomb);
      EXPECT_EQ(after.vbomb - before.vbomb, c.gained.vbomb);
      EXPECT_EQ(after.shuffle - before.shuffle, c.gained.shuffle);
      EXPECT_EQ(after.preHBomb - before.preHBomb, c.gained.preHBomb);
      EXPECT_EQ(after.preBomb - before.preBomb, c.gained.preBomb);
      // Unlimited hearts are on or off, so there is no difference to take: if they were already on
      // before the purchase, they must still be on after it.
      EXPECT_EQ(after.unlimited, c.unlimited || before.unlimited);
      // Nothing is left waiting at the store once the goods are granted. A purchase still pending
      // here would be delivered again at the next start.
      EXPECT_EQ(run.store().PendingCount(), 0u);
      if (c.popup == PopupType::PopupSpecialOffer) { EXPECT_TRUE(p.specialOfferSaveDatas[1].AlreadyPurchased); }
      if (c.popup == PopupType::PopupDontGiveUp) { EXPECT_FALSE(p.IsDontGiveUpPackAvailable()); }
    }
    // The same directory with a new run on the same day: the player is loaded from what the first
    // run saved, and Start gives the store its chance to deliver again.
    OfferRun next(dir.str(), oaktest::LocalDay(2024, 5, 4, 13));
    ASSERT_TRUE(next.Start());
    next.Frames(3);
    oak::PlayerDataManager& p = next.player();
    EXPECT_EQ(p.Coin() - before.coin, c.gained.coin) << "kept, and not granted again";
    // One payment is counted over both runs, so neither the restart nor a second delivery may
    // raise it.
    EXPECT_EQ(p.PayCount, 1);
    if (c.popup == PopupType::PopupStarterPack) {
      EXPECT_FALSE(p.IsStarterPackAvailable());
      // The popup can still be opened after the purchase, so hiding the offer is not enough: the
      // press itself has to refuse.
      ASSERT_TRUE(next.Open<oak::PopupStarterPack>(PopupType::PopupStarterPack));
      EXPECT_FALSE(static_cast<oak::PopupStarterPack*>(next.popups().CurrentPopup.Get())->OnPressButtonBuy())
          << "the starter pack is sold once";
    }
    if (c.popup == PopupType::PopupBigSalePackage) {
      EXPECT_TRUE(p.bigSalePackage.IsEnded) << "either pack ends the offer";
      auto sale = next.Open<oak::PopupBigSalePackage>(PopupType::PopupBigSalePackage);
      ASSERT_TRUE(sale);
      // The case bought pack 2, and the refusal is tested on pack 1, which shows that the two
      // packs share one ended state.
      EXPECT_FALSE(sale->OnPressButtonBuyPack1());
    }
    if (c.popup == PopupType::PopupDontGiveUp) {
      p.CurrentLevelNo = 20;
      EXPECT_FALSE(p.IsDontGiveUpPackAvailable()) << "180 minutes after a purchase";
      // The wait counts from the purchase in the first run, so 181 more minutes from here are past
      // the 180 however far apart the two runs are.
      next.clock().Advance(engine::TimeSpan::FromMinutes(181));
      EXPECT_TRUE(p.IsDontGiveUpPackAvailable());
    }
  }
}

// The popup has two outcomes with a callback for each: OK when the player has bought, close when
// the offer is refused. The counters are shared by both halves of the test, so the second half
// also shows that buying does not report a refusal.
TEST(OfferPurchase, DontGiveUpRefusedWaitsFifteenMinutesAndContinuesOnlyAfterABuy) {
  oaktest::TempDir dir;
  OfferRun run(dir.str());
  ASSERT_TRUE(run.Start());
  run.player().CurrentLevelNo = 15;
  int continued = 0, lost = 0;
  auto offer = run.popups().Create<oak::PopupDontGiveUp>(PopupType::PopupDontGiveUp);
  ASSERT_TRUE(offer);
  // Create is used instead of the run's Open so that both callbacks are in place before BaseOpen
  // shows the popup.
  offer->SetOKEvent([&] { ++continued; }).SetCloseEvent([&] { ++lost; });
  offer->BaseOpen();
  run.Frames(2);
  offer->OnEventClose();
  // Gives the popup frames to finish closing before the callback is counted and the next one is
  // created.
  run.Frames(40);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(continued, 0);
  EXPECT_FALSE(run.player().IsDontGiveUpPackAvailable()) << "the next loss within 15 minutes goes straight on";
  // One minute past the wait after a refusal. This wait is 15 minutes, while a purchase holds the
  // offer back for 180.
  run.clock().Advance(engine::TimeSpan::FromMinutes(16));
  EXPECT_TRUE(run.player().IsDontGiveUpPackAvailable());

  auto again = run.popups().Create<oak::PopupDontGiveUp>(PopupType::PopupDontGiveUp);
  again->SetOKEvent([&] { ++continued; }).SetCloseEvent([&] { ++lost; });
  again->BaseOpen();
  run.Frames(2);
  ASSERT_TRUE(again->OnPressButtonBuy());
  ASSERT_TRUE(run.Until([&] { return run.Top() == PopupType::PopupNone; }));
  EXPECT_EQ(continued, 1) << "bought: the level goes on";
  EXPECT_EQ(lost, 1);
}

// Three runs over one save take the bank through its steps: 0 holds 400, 1 holds 700, 2 holds
// 1000, and after the third sale the step is -1. Each sale pays out what the bank held, empties it
// and moves the step on once.
TEST(OfferPurchase, PiggyBankSellsOnlyWhenFullAndMovesOnOncePerPurchase) {
  oaktest::TempDir dir;
  {
    OfferRun run(dir.str());
    ASSERT_TRUE(run.Start());
    oak::PlayerDataManager& p = run.player();
    p.PiggyBankStep = 0;
    // One jewel short of the 400 that step 0 holds, the closest value that must still be refused.
    p.PiggyBankJewel = 399;
    auto bank = run.Open<oak::PopupPiggyBank>(PopupType::PopupPiggyBank);
    ASSERT_TRUE(bank);
    EXPECT_FALSE(bank->ButtonBuy->interactable());
    EXPECT_FALSE(bank->OnPressButtonBuy()) << "checked in code, not only by the button";
    // The refusal comes before the store manager is involved; a purchase left marked as in
    // progress would block later ones.
    EXPECT_FALSE(run.iap().m_PurchaseInProgress);
    EXPECT_EQ(bank->TextJewelCount->text(), "399/400");
    bank->OnEventClose();
    run.Frames(40);
    // Full at step 1: the sale tag reads 60% off; bought, the run ends before the store answers.
    p.PiggyBankStep = 1;
    p.PiggyBankJewel = 700;
    // The values were set directly on the player and this run is about to end, so they are saved
    // here. The next run has to load step 1 with 700 jewels to pay out the right amount.
    p.SavePiggyBank();
    bank = run.Open<oak::PopupPiggyBank>(PopupType::PopupPiggyBank);
    EXPECT_EQ(bank->TextSaleRate->text(), "60% off");
    EXPECT_TRUE(bank->ButtonBuy->interactable());
    // The block ends straight after the press with no frames run, so the store has taken the
    // purchase but nothing has been granted. It stays pending for the next run.
    ASSERT_TRUE(bank->OnPressButtonBuy());
  }
  int coins = 0;
  {
    OfferRun next(dir.str());
    // Read before Start, because Start is what delivers the pending purchase; read afterwards, the
    // balance would already hold the 700 coins.
    const int before = next.player().Coin();
    ASSERT_TRUE(next.Start());  // the pending purchase is delivered now
    next.Frames(3);
    oak::PlayerDataManager& p = next.player();
    EXPECT_EQ(p.Coin() - before, 700);
    EXPECT_EQ(p.PiggyBankStep, 2);
    EXPECT_EQ(p.PiggyBankJewel, 0);
    coins = p.Coin();
    // The third bank: broken, the piggy bank is over.
    p.PiggyBankJewel = 1000;
    auto bank = next.Open<oak::PopupPiggyBank>(PopupType::PopupPiggyBank);
    ASSERT_TRUE(bank->OnPressButtonBuy());
    ASSERT_TRUE(next.Until([&] { return next.Top() == PopupType::PopupNone; }));
    EXPECT_EQ(p.Coin(), coins + 1000);
    // Step 2 is the last bank, so its sale sets -1 instead of 3.
    EXPECT_EQ(p.PiggyBankStep, -1);
    EXPECT_EQ(p.PiggyBankJewel, 0);
    coins = p.Coin();
  }
  OfferRun last(dir.str());
  ASSERT_TRUE(last.Start());
  last.Frames(3);
  EXPECT_EQ(last.player().Coin(), coins) << "nothing delivered twice";
  EXPECT_EQ(last.player().PiggyBankStep, -1);
  // With the switch turned on, a false answer can come from the step alone and not from the
  // feature being off.
  last.player().piggyBankSwitchedOn = true;
  EXPECT_FALSE(last.player().IsEnablePiggyBank()) << "off for good at step -1";
}

// The popup shows three steps, of which the first can be taken. Taking it grants and records the
// step, opens the reward popup, and once that closes the row leaves and the next step joins at the
// end. Free steps and a paid one follow the same path on screen, but the paid one goes through the
// store.
TEST(OfferPurchase, SeriesPackStepIsTakenOnceAndTheNextComesIn) {
  oaktest::TempDir dir;
  {
    OfferRun run(dir.str());
    ASSERT_TRUE(run.Start());
    oak::PlayerDataManager& p = run.player();
    auto pack = run.Open<oak::PopupSeriesPack>(PopupType::PopupSeriesPack);
    ASSERT_TRUE(pack);
    ASSERT_EQ(pack->listObjItems.size(), 3u);
    EXPECT_FALSE(pack->listObjItems[0]->isLock);
    EXPECT_TRUE(pack->listObjItems[1]->isLock);
    EXPECT_FALSE(pack->listObjItems[1]->OnPressBuy()) << "only the first shown step";
    const int soft = p.SoftCoin();
    ASSERT_TRUE(pack->listObjItems[0]->OnPressBuy());
    EXPECT_EQ(p.SoftCoin(), soft + 500) << "granted before the reward popup shows it";
    EXPECT_TRUE(p.seriesPack.AlreadyPurchased(1));
    EXPECT_EQ(run.Top(), PopupType::PopupRewardItems);
    // A second tap while the step is on its way out takes nothing.
    EXPECT_FALSE(pack->listObjItems[0]->OnPressBuy());
    // The same refusal by the other way in: the popup's own buy call with the step number, besides
    // the tap on the row. Both have to check that the step is already taken.
    EXPECT_FALSE(pack->OnPressButtonBuy(1));
    run.CloseTop();  // the reward popup; the item scales out, step 4 comes in
    // Waits for the size and the first step together: the size alone is already 3 before the old
    // row has left.
    ASSERT_TRUE(run.Until([&] { return pack->listObjItems.size() == 3u && pack->listObjItems[0]->ProductIndex == 2; }));
    // Closing the reward popup adds nothing, as the 500 were granted at the tap.
    EXPECT_EQ(p.SoftCoin(), soft + 500);
    EXPECT_EQ(pack->listObjItems[2]->ProductIndex, 4);
    EXPECT_FALSE(pack->listObjItems[0]->isLock);
    ASSERT_TRUE(pack->listObjItems[0]->OnPressBuy());  // step 2, free
    run.CloseTop();
    ASSERT_TRUE(run.Until([&] { return pack->listObjItems[0]->ProductIndex == 3; }));
    // Step 3 is paid: the store manager grants and records it.
    const int coin = p.Coin();
    ASSERT_TRUE(pack->listObjItems[0]->OnPressBuy());
    EXPECT_FALSE(pack->listObjItems[0]->OnPressBuy()) << "no second purchase while the first is open";
    run.Frames(3);
    EXPECT_EQ(p.Coin(), coin + 50);
    EXPECT_TRUE(p.seriesPack.AlreadyPurchased(3));
    // Steps 1 and 2 were free and the second tap on step 3 was refused, so one transaction stands
    // for the whole run.
    EXPECT_EQ(run.store().TransactionCount(), 1u);
  }
  OfferRun next(dir.str());
  ASSERT_TRUE(next.Start());
  next.Frames(2);
  EXPECT_EQ(next.player().seriesPack.listPurchasedProductIndex, (std::vector<int>{1, 2, 3}));
  auto pack = next.Open<oak::PopupSeriesPack>(PopupType::PopupSeriesPack);
  ASSERT_EQ(pack->listObjItems.size(), 3u);
  EXPECT_EQ(pack->listObjItems[0]->ProductIndex, 4) << "with steps 1 to 3 taken: 4, 5 and 6";
  EXPECT_EQ(pack->listObjItems[2]->ProductIndex, 6);
  // Step 15 (paid, with a box) shows its coins, then the box, then the hammers.
  oak::ItemsSeriesPack* probe = next.popups().CurrentPopup->gameObject()->GetInChildren<oak::ItemsSeriesPack>();
  ASSERT_TRUE(probe);
  // An existing row is given step 15 directly, which saves taking the fourteen steps before it.
  // Steps count from 1 and the list from 0, so its data is at index 14.
  probe->SetItem(pack.Get(), 1, 15, next.player().seriesPack.listSeriesPackData[14]);
  EXPECT_EQ(probe->rewardObjects, 3);
}

// Steps 1 to 27 are marked as taken directly, which leaves 28 and 29. With fewer than three steps
// left the list gets shorter, and taking the last one ends the popup.
TEST(OfferPurchase, SeriesPackLastStepsCloseThePopup) {
  oaktest::TempDir dir;
  OfferRun run(dir.str());
  ASSERT_TRUE(run.Start());
  oak::PlayerDataManager& p = run.player();
  for (int s = 1; s <= 27; ++s) p.seriesPack.OnPurchasedItem(s);
  auto pack = run.Open<oak::PopupSeriesPack>(PopupType::PopupSeriesPack);
  ASSERT_EQ(pack->listObjItems.size(), 2u);
  for (int step : {28, 29}) {
    // The list can be empty while a row is on its way out, so it is checked before the first item
    // is read.
    ASSERT_TRUE(run.Until([&] { return !pack->listObjItems.empty() && pack->listObjItems[0]->ProductIndex == step; }));
    ASSERT_TRUE(pack->listObjItems[0]->OnPressBuy());
    run.CloseTop();
  }
  // The handle turns false once the popup is gone, so this waits for its end and not just for an
  // empty list.
  EXPECT_TRUE(run.Until([&] { return !pack; })) << "no step left: the popup closes";
  EXPECT_TRUE(p.seriesPack.IsAllPurchased());
  EXPECT_EQ(run.store().TransactionCount(), 0u) << "free steps charge nothing";
}

// The run is not started, since the goods are looked up from the product and the player's state
// without a store.
TEST(OfferPurchase, OfferGoodsTableMatchesTheBundles) {
  oaktest::TempDir dir;
  OfferRun run(dir.str());
  oak::PlayerDataManager& p = run.player();
  // Every offer product has goods; a series-pack product sells its own step.
  for (P product : {P::SpecialOffer1, P::SpecialOffer4, P::StarterPack, P::BigSalePack1, P::DontGiveUp,
                    P::EventEpisodeCoinPack, P::PiggyBankStep1, P::SeasonEventPack3, P::SeriesPack9}) {
    auto g = oak::OfferPurchaseGoods(product, p);
    ASSERT_TRUE(g) << static_cast<int>(product);
  }
  // An ordinary coin product is no offer, so the lookup returns an empty result instead of an
  // empty bundle.
  EXPECT_FALSE(oak::OfferPurchaseGoods(P::Coin1, p));
  EXPECT_EQ(oak::SeriesPackStepOfProduct(P::SeriesPack5), 15);
  EXPECT_EQ(oak::OfferPurchaseGoods(P::SeriesPack5, p)->items.size(), 6u) << "coins, hammers and the box's four";
  // Coins come first in the list of goods, and the checks below read the piggy bank's amount from
  // the same place.
  EXPECT_EQ(oak::OfferPurchaseGoods(P::SpecialOffer4, p)->items[0],
            (oak::RewardItemData{oak::ServerItemIndex::Coin, 1700}));
  // Products count from 1 and steps from 0, so PiggyBankStep2 is the bank at step 1 and pays the
  // 640 it holds. PiggyBankStep1 belongs to step 0, already passed; its jewels are no longer
  // stored, so it pays the full 400 and leaves the current bank's 640 out of it.
  p.PiggyBankStep = 1;
  p.PiggyBankJewel = 640;
  EXPECT_EQ(oak::OfferPurchaseGoods(P::PiggyBankStep2, p)->items[0].value, 640) << "what the bank holds";
  EXPECT_EQ(oak::OfferPurchaseGoods(P::PiggyBankStep1, p)->items[0].value, 400) << "a late earlier bank: its capacity";
}

}  // namespace
