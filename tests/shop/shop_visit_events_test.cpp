// The shops' and offers' own reports, read back from the analytics stand-ins: a coin shop visit
// with two purchases, the funnel's showing of each offer popup and the coin-bought boosters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics_settings.h"
#include "analytics/mmp_connect_manager.h"
#include "data/player_data_manager.h"
#include "engine/platform/clock.h"
#include "engine/ui/image.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shell/scene_control_manager.h"
#include "shop/iap_manager.h"
#include "shop/offer_popup_util.h"
#include "shop/offer_rules.h"
#include "shop/popup_anniversary.h"
#include "shop/popup_in_game_item_store.h"
#include "shop/popup_shop_coin.h"
#include "shop/popup_shop_heart.h"
#include "shop/popup_timed_offers.h"
#include "shop/shop_popup_templates.h"
#include "shop/store_catalogue.h"
#include "tests/shop/offer_run.h"
#include "tests/shop/shop_test_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sent_events.h"

namespace {

using oaktest::Names;

class ShopVisitTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The manual clock comes before the player data and the store are created, so both live on the
    // test's time from the start. It moves when the test advances it, which makes the elapsed
    // seconds in the reports exact.
    clock = &engine::Clock::UseManual(1772632030000LL, 3600);
    oak::RegisterCommonPopupTemplates();
    oak::RegisterShopPopupTemplates();
    pd = oak::PlayerDataManager::Instance();
    oak::SceneControlManager::Instance()->CurrentSceneType = oak::SceneType::Lobby;
    iap = oak::IAPManager::Instance();
    iap->UseStore(oak::MakeStandInStore(dataDir().str()));
    iap->Initialize();
    RunFrames(2);
    ASSERT_TRUE(iap->IsStoreInitialized);
    oaktest::RecordMakerEvents();
    oak::AnalyticsSettings s;
    // The position in the list decides which event a token serves. The visit test expects the
    // seventh entry, shopv1, for entering the shop. The settings are installed before Init so that
    // the manager starts with these tokens.
    s.attribution_event_tokens = {"lvl021", "lvl041", "lvl061", "lvl081", "adrwd1", "adint1", "shopv1", "sessn1"};
    oak::AnalyticsSettings::Install(s);
    oak::MMPConnectManager::Init();
  }
  void TearDown() override {
    EngineTest::TearDown();
    // The clock is shared by the whole process, so the manual one is taken out after the engine is
    // down; otherwise the next test would inherit it.
    engine::Clock::Reset();
  }
  std::vector<oaktest::SentEvent> Mobile() const { return oaktest::MobileEvents(dataDir().str()); }
  std::vector<oaktest::SentEvent> Maker() const { return oaktest::MakerEvents(dataDir().str()); }

  engine::ManualClock* clock = nullptr;
  oak::PlayerDataManager* pd = nullptr;
  oak::IAPManager* iap = nullptr;
};

TEST_F(ShopVisitTest, CoinShopVisitWithTwoPurchases) {
  auto shop = oak::PopupManager::Instance()->Create(oak::PopupType::PopupShopCoin).As<oak::PopupShopCoin>();
  ASSERT_TRUE(shop);
  shop->BaseOpen();
  RunFrames(2);
  // Names with a list keeps just the listed events, in the order they were sent, so this checks
  // that the showing is reported before the shop entry and that each comes once.
  EXPECT_EQ(Names(Mobile(), {"PURCHASE_FUNNEL_POPUP_SHOWN_M_1", "SHOP_ENTER"}),
            (std::vector<std::string>{"PURCHASE_FUNNEL_POPUP_SHOWN_M_1", "SHOP_ENTER"}));
  EXPECT_EQ(oaktest::Named(Mobile(), "PURCHASE_FUNNEL_POPUP_SHOWN_M_1")[0].Value("TYPE_OF_POPUP"), "Regual Coin Store");
  std::vector<std::string> tracked;
  for (const auto& call : oaktest::AttributionCalls(dataDir().str()))
    if (call.value("what", "") == "TrackEvent") tracked.push_back(call["token"]);
  EXPECT_EQ(tracked, std::vector<std::string>{"shopv1"}) << "the shop visit slot";

  // Seven seconds after the showing the first row is bought, then the second.
  clock->AdvanceMs(7000);
  ASSERT_TRUE(shop->shopCoinScriptType1[0]->OnPressPurchaseButton());
  RunFrames(3);
  ASSERT_TRUE(shop->shopCoinScriptType1[1]->OnPressPurchaseButton());
  RunFrames(3);
  const auto funnel = oaktest::Named(Mobile(), "PURCHASE_FUNNEL_CONFIRMED_M_1");
  ASSERT_EQ(funnel.size(), 2u);
  EXPECT_EQ(funnel[0].Value("TIME_ELAPSED_SINCE_LAST_STEP_IN_SEC"), "7");
  EXPECT_EQ(funnel[1].Value("TIME_ELAPSED_SINCE_LAST_STEP_IN_SEC"), "0") << "counted from the last step";
  EXPECT_EQ(funnel[1].Value("PRICE_IN_DOLLAR"), "4.99");
  const auto purchases = oaktest::Named(Mobile(), "PURCHASES_M");
  ASSERT_EQ(purchases.size(), 2u);
  EXPECT_EQ(purchases[0].Value("SHOP_PAGE_EXPANDED"), "Unexpanded");
  // The count is taken before the reported purchase is added: the second purchase says 1, not 2.
  EXPECT_EQ(purchases[1].Value("PLAYER_TOTAL_PURCHASE_COUNT"), "1");
  const auto clicks = oaktest::Named(Maker(), "PURCHASE_BUTTON_CLICKED");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].Value("route"), "Lobby");
  EXPECT_EQ(clicks[0].Value("at"), "PopupShop");

  RunFrames(150);  // 2.5 s open
  // The second close is deliberate. A popup can be told to close again while it is already
  // closing, and the visit must still be reported a single time.
  shop->OnEventClose();
  shop->OnEventClose();
  RunFrames(2);
  const auto open = oaktest::Named(Maker(), "SHOP_OPEN");
  ASSERT_EQ(open.size(), 1u) << "one visit, one report";
  EXPECT_EQ(open[0].Value("route"), "main");
  EXPECT_EQ(open[0].Value("route_detail"), "Lobby");
  EXPECT_EQ(open[0].Value("purchase_count"), "2");
  // The sum of both rows bought in this visit: 0.99 + 4.99 = 5.98.
  EXPECT_EQ(open[0].Value("purchase_price"), "5.98");
  // Open time follows the engine's frames, not the manual clock. From opening to closing 2 + 3 + 3
  // + 150 = 158 frames pass, about 2.6 seconds, which is cut to 2; the 7 seconds put on the clock
  // do not show.
  EXPECT_EQ(open[0].Value("time"), "2");
}

TEST(OfferReports, EachOfferPopupReportsItsShowing) {
  using T = oak::PopupType;
  struct Case {
    T type;
    int specialOffer;  // the special offer's index, else -1
    const char* shownAs;
  };
  const Case cases[] = {
      {T::PopupHeartCharge2Hour, -1, "HeartCharge2Hour"},  {T::PopupStarterPack, -1, "Starter Pack Popup"},
      {T::PopupBigSalePackage, -1, "BigSalePackage"},      {T::PopupDontGiveUp, -1, "DontGiveUp"},
      {T::PopupEventEpisodeCoinPack, -1, "EventCoinPack"}, {T::PopupPiggyBank, -1, "PiggyBankStep1"},
      {T::PopupSpecialOffer, 1, "SpecialOffer2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownAs);
    oaktest::TempDir dir;
    {
      oaktest::OfferRun run(dir.str());
      ASSERT_TRUE(run.Start());
      // Steps count from 0 in the player data but from 1 in the report, so step 0 is expected as
      // PiggyBankStep1. Special offers follow the same pattern: index 1 is reported as
      // SpecialOffer2.
      run.player().PiggyBankStep = 0;
      // A special offer needs its index when it opens, so it is created first and opened by hand,
      // while the other popups go through the run's common Open.
      if (c.specialOffer >= 0) {
        auto offer = run.popups().Create<oak::PopupSpecialOffer>(c.type);
        ASSERT_TRUE(offer);
        ASSERT_TRUE(offer->Open(c.specialOffer));
        run.Frames(2);
      } else {
        ASSERT_TRUE(run.Open<oak::Popup>(c.type));
      }
      run.Frames(3);
    }
    const auto shown = oaktest::Named(oaktest::MobileEvents(dir.str()), "PURCHASE_FUNNEL_POPUP_SHOWN_M_1");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Value("TYPE_OF_POPUP"), c.shownAs);
  }
}

// The artwork signature: the case-insensitive name hashes of every sprite below an object, summed;
// images without a sprite count nothing. The starter pack records it with its product and sends it
// with the buy press as the purchase context's detail.
TEST(OfferReports, TheArtworkSignatureSumsTheSpriteNamesAndTravelsWithTheBuyPress) {
  oaktest::TempDir dir;
  oaktest::OfferRun run(dir.str());
  ASSERT_TRUE(run.Start());
  oaktest::RecordMakerEvents();
  struct Case {
    std::vector<std::string> sprites;
    const char* want;
  };
  // The last case holds the same name in two spellings, so its sum is twice the single one: 2 x
  // 193443493 = 386886986.
  const Case cases[] = {
      {{}, "0"}, {{""}, "0"}, {{"abc"}, "193443493"}, {{"abc", "ABC", ""}, "386886986"},  // case does not matter
  };
  for (const Case& c : cases) {
    engine::GameObject* root = engine::GameObject::Create("artwork");
    engine::GameObject* parent = root;
    for (const std::string& sprite : c.sprites) {
      engine::GameObject* child = engine::GameObject::Create("image", parent);
      child->Add<engine::Image>()->SetSprite(sprite);
      parent = child;  // nested: every image below counts, not only direct children
    }
    EXPECT_EQ(oak::offer_ui::ImageNameHash(root), c.want);
    // Destroying the root takes the nested images with it, so the next case starts from its own
    // tree.
    engine::GameObject::Destroy(root);
  }
  EXPECT_EQ(oak::offer_ui::ImageNameHash(nullptr), "0");

  auto pack = run.Open<oak::PopupStarterPack>(oak::PopupType::PopupStarterPack);
  ASSERT_TRUE(pack);
  // The signature is worked out afresh from the live popup and compared with the one recorded at
  // opening, then with the one sent by the press. It would differ if the popup changed its
  // pictures in between.
  const std::string signature = oak::offer_ui::ImageNameHash(pack->gameObject());
  EXPECT_NE(signature, "0") << "the popup shows pictures";
  ASSERT_FALSE(pack->iapAppEventDataList.empty());
  EXPECT_EQ(pack->iapAppEventDataList.front().imageNameHash, signature);
  ASSERT_TRUE(pack->OnPressButtonBuy());
  run.Frames(3);
  const auto clicks = oaktest::Named(oaktest::MakerEvents(dir.str()), "PURCHASE_BUTTON_CLICKED");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].Value("at_detail"), signature);
}

TEST(OfferReports, TheWheelReportsEachSpinWithItsGrant) {
  oaktest::TempDir dir;
  int slot = 0;
  {
    oaktest::OfferRun run(dir.str(), oaktest::LocalDay(2021, 8, 20));
    ASSERT_TRUE(run.Start());
    oaktest::RecordMakerEvents();
    auto& p = run.player();
    p.happyAnniversarySaveData.SpinTicketCount = 1;
    auto wheel = run.Open<oak::Popup1stHappyAnniversarySpin>(oak::PopupType::Popup1stHappyAnniversarySpin);
    ASSERT_TRUE(wheel);
    engine::Random::Global().Seed(7);
    // The probe is a copy of the freshly seeded generator, so its draw foretells the wheel's next
    // one without using it up. Nothing may draw from the global generator between the seeding and
    // the press, or the foretold slot would no longer match.
    engine::Random probe = engine::Random::Global();
    slot = oak::offer_rules::WheelSlotForRoll(probe.Next(oak::offer_rules::WheelTotalWeight()));
    ASSERT_TRUE(wheel->OnPressSpin());  // the ticket
    // The button is enabled again when the spin is over; the limit of 600 frames keeps a spin that
    // never ends from hanging the test.
    ASSERT_TRUE(run.Until([&] { return wheel->enableButton; }, 600));
    run.CloseTop();
    // Setting the balance here overwrites whatever the first prize may have added. The ticket is
    // used up, so this spin costs 50 coins, and the two reports must show 120 before and 70 after
    // the payment.
    p.SetCoin(120);
    ASSERT_TRUE(wheel->OnPressSpin());  // 50 coins
    ASSERT_TRUE(run.Until([&] { return wheel->enableButton; }, 600));
    run.Frames(2);
  }
  const auto mobile = oaktest::MobileEvents(dir.str());
  EXPECT_EQ(
      Names(mobile, {"DAILY_SPIN_COLLECTED", "EVENT_SPIN_INFO"}),
      (std::vector<std::string>{"DAILY_SPIN_COLLECTED", "EVENT_SPIN_INFO", "DAILY_SPIN_COLLECTED", "EVENT_SPIN_INFO"}));
  const auto collected = oaktest::Named(mobile, "DAILY_SPIN_COLLECTED");
  const auto info = oaktest::Named(mobile, "EVENT_SPIN_INFO");
  ASSERT_EQ(collected.size(), 2u);
  ASSERT_EQ(info.size(), 2u);
  // Slots count from 0 in the rules and from 1 in both reports, hence the added one.
  EXPECT_EQ(collected[0].Value("REWARD_INDEX"), std::to_string(slot + 1));
  // The two events use different words for the same payment: a ticket is Free in one and Ticket in
  // the other, coins are Coin and Jewel.
  EXPECT_EQ(collected[0].Value("SPIN_TYPE"), "Free");
  EXPECT_EQ(collected[1].Value("SPIN_TYPE"), "Coin");
  EXPECT_EQ(info[0].Value("SPIN_TYPE"), "Ticket");
  EXPECT_EQ(info[0].Value("SPIN_REWARD_IDX"), std::to_string(slot + 1));
  // The ticket count is reported after the ticket has been taken: 1 - 1 = 0.
  EXPECT_EQ(info[0].Value("REMAINING_TICKET_COUNT"), "0");
  EXPECT_EQ(info[1].Value("SPIN_TYPE"), "Jewel");
  EXPECT_EQ(info[1].Value("PLAYER_COIN_BALANCE_BEFORE_EVENT"), "120") << "the balance before the 50 coins";
  // The coin spin's report sees the 50 coins gone and its prize not yet in.
  EXPECT_EQ(collected[1].Value("PLAYER_COIN_BALANCE_BEFORE_EVENT"), "70");
  const auto spent = oaktest::Named(oaktest::MakerEvents(dir.str()), "HARD_CURRENCY_SPENT");
  ASSERT_EQ(spent.size(), 1u) << "only the coin spin spends";
  EXPECT_EQ(spent[0].Value("amount"), "50");
}

TEST_F(ShopVisitTest, BoostersBoughtWithCoins) {
  struct Case {
    oak::BoosterType type;
    std::vector<std::string> mobile;  // the purchase's own mobile events
    const char* boosterEarnDetail;    // "" when none is sent here
    const char* spentAt;
  };
  const Case cases[] = {
      {oak::BoosterType::PreRainbow, {"PREBOOSTER_PURCHASED", "COIN_CONSUMED_M"}, "PopupReady", "PreBooster"},
      {oak::BoosterType::PreSimpleBomb, {"PREBOOSTER_PURCHASED", "COIN_CONSUMED_M"}, "PopupReady", "PreBooster"},
      {oak::BoosterType::Hammer, {"COIN_CONSUMED_M"}, "ingame", "PreBooster"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Both lists hold everything sent since the test began, so their sizes mark where this case's
    // events start.
    const size_t mobileBefore = Mobile().size();
    const size_t makerBefore = Maker().size();
    // The balance is filled up again for each case, so the price of one booster cannot make the
    // next one too dear.
    pd->SetCoin(1000);
    auto popup =
        oak::PopupManager::Instance()->Create(oak::PopupType::PopupPurchaseBooster).As<oak::PopupPurchaseBooster>();
    ASSERT_TRUE(popup);
    popup->BaseOpen();
    popup->Open(c.type, nullptr);
    const int stock = pd->BoosterStock(c.type);
    ASSERT_TRUE(popup->OnEventBuy());
    EXPECT_EQ(pd->BoosterStock(c.type), stock + 3);
    RunFrames(30);
    const auto mobile = Mobile();
    const std::vector<oaktest::SentEvent> mine(mobile.begin() + static_cast<long>(mobileBefore), mobile.end());
    // No filter is given here, so an additional mobile event of any name fails the case, as does a
    // wrong order.
    EXPECT_EQ(Names(mine), c.mobile);
    const auto maker = Maker();
    const std::vector<oaktest::SentEvent> made(maker.begin() + static_cast<long>(makerBefore), maker.end());
    const auto earn = oaktest::Named(made, "BOOSTER_ITEM_EARNED");
    const auto ingame = oaktest::Named(made, "INGAME_ITEM_EARNED");
    // An earning is reported under one of two names depending on the booster. Adding both counts
    // catches a purchase that sends both, and the line below picks whichever was sent.
    ASSERT_EQ(earn.size() + ingame.size(), 1u) << "one earning, not two";
    const auto& e = earn.empty() ? ingame[0] : earn[0];
    EXPECT_EQ(e.Value("at"), "PurchaseByJewel");
    EXPECT_EQ(e.Value("at_detail"), c.boosterEarnDetail);
    EXPECT_EQ(e.Value("amount"), "3");
    const auto spent = oaktest::Named(made, "HARD_CURRENCY_SPENT");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].Value("at"), c.spentAt);
  }
}

// Fixture for bare popups with scripted adverts. It starts no store, and it switches on the maker
// recording after the base class has the engine running.
class AdRowEvents : public oaktest::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    oaktest::RecordMakerEvents();
  }
  std::vector<oaktest::SentEvent> Mobile() const { return oaktest::MobileEvents(dataDir().str()); }
  std::vector<oaktest::SentEvent> Maker() const { return oaktest::MakerEvents(dataDir().str()); }
};

// The rows separate three moments: the press is reported even when no advert is ready, the start
// just when one is shown, and the completion when it ends with a reward.
TEST_F(AdRowEvents, AdvertRowsReportThePressTheStartAndTheReward) {
  struct Case {
    const char* name;
    bool heartShop;
    bool ready;
    bool rewarded;
    std::vector<std::string> maker;
    const char* completedAs;  // null: no completion reported
  };
  const std::vector<std::string> press = {"AD_START_BUTTON_CLICKED"};
  const std::vector<std::string> started = {"AD_START_BUTTON_CLICKED", "AD_REWARD_START"};
  const Case cases[] = {
      {"coin row, watched", false, true, true, started, "Coin Store Popup"},
      {"coin row, no advert ready", false, false, false, press, nullptr},
      {"coin row, closed early", false, true, false, started, nullptr},
      {"heart shop, watched", true, true, true, started, "Refill1Heart"},
      {"heart shop, no advert ready", true, false, false, press, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One frame passes before the sizes are noted, so events the previous case still sends in it
    // are not taken for this one's.
    RunFrames(1);
    const size_t mobileBefore = Mobile().size();
    const size_t makerBefore = Maker().size();
    FakeAds(c.ready);
    // Advert views and hearts are set anew because a rewarded case may change them for the cases
    // after it.
    pd->RemainAdViewByCoinShop = 5;
    pd->SetHeartCountInMemory(0);
    if (c.heartShop) {
      Make<oak::PopupShopHeart>()->OnPressViewRewardedAd();
    } else {
      Make<oak::ItemsShopCoinByAD>()->OnPressViewAD();
    }
    // With no advert ready nothing is pending, and EndAd would take the front of an empty list.
    if (!pendingAds.empty()) EndAd(c.rewarded);
    RunFrames(1);
    const auto allMade = Maker();
    const std::vector<oaktest::SentEvent> made(allMade.begin() + static_cast<long>(makerBefore), allMade.end());
    EXPECT_EQ(Names(made, started), c.maker);
    for (const auto& e : made) {
      if (e.name == "AD_START_BUTTON_CLICKED" || e.name == "AD_REWARD_START") {
        EXPECT_EQ(e.Value("at"), c.heartShop ? "5" : "3") << e.name;
      }
    }
    const auto all = Mobile();
    const std::vector<oaktest::SentEvent> mobile(all.begin() + static_cast<long>(mobileBefore), all.end());
    const auto done = oaktest::Named(mobile, "REWARD_AD_WATCHING_COMPLETED_SIMPLE");
    ASSERT_EQ(done.size(), c.completedAs ? 1u : 0u);
    if (c.completedAs) { EXPECT_EQ(done[0].Value("ACCESSED_BY"), c.completedAs); }
  }
}

TEST_F(AdRowEvents, CoinSpendsAreReported) {
  struct Case {
    const char* name;
    bool heartShop;
    const char* amount;
    const char* at;        // null: the popup's own name
    const char* atDetail;  // null: the popup's own name
  };
  const Case cases[] = {
      {"heart refill", true, "90", nullptr, nullptr},
      {"in-game store, hammers", false, "190", "IngameItem", "Hammer"},
  };
  // The hook is replaced by one that does nothing, so a purchase in the bare store does not try to
  // show the bought boosters. It is static and would outlast the test, so it is cleared at the
  // end.
  oak::PopupInGameItemStoreNew::showPurchasedBooster = [](int, oak::BoosterType, int) {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFrames(1);
    const size_t makerBefore = Maker().size();
    pd->SetCoin(500);
    pd->SetHeartCountInMemory(0);
    std::string popupName;
    if (c.heartShop) {
      auto* shop = Make<oak::PopupShopHeart>();
      popupName = shop->PopupName();
      ASSERT_FALSE(popupName.empty());
      ASSERT_EQ(shop->OnPressBuyItem(), oak::PopupShopHeart::BuyResult::Bought);
    } else {
      auto* store = Make<oak::PopupInGameItemStoreNew>();
      store->Open(oak::BoosterType::Hammer);
      ASSERT_EQ(store->OnPressBuyItem(), oak::PopupInGameItemStoreNew::BuyResult::Bought);
    }
    RunFrames(1);
    const auto allMade = Maker();
    const std::vector<oaktest::SentEvent> made(allMade.begin() + static_cast<long>(makerBefore), allMade.end());
    const auto spent = oaktest::Named(made, "HARD_CURRENCY_SPENT");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].Value("amount"), c.amount);
    // A null entry in the table stands for the popup's own name, which is known once the popup
    // exists. Just the heart row uses this; the store row gives both texts itself.
    EXPECT_EQ(spent[0].Value("at"), c.at ? c.at : popupName);
    EXPECT_EQ(spent[0].Value("at_detail"), c.atDetail ? c.atDetail : popupName);
    // From 500 coins the heart refill leaves 410 and the hammers leave 310.
    EXPECT_EQ(spent[0].Value("property"), std::to_string(pd->Coin())) << "the balance after the spend";
  }
  oak::PopupInGameItemStoreNew::showPurchasedBooster = nullptr;
}

}  // namespace
