// The reports of a purchase, read back from the analytics stand-ins' files: which events a
// granted purchase sends, in which order and with which values, and that a purchase is reported
// once however often the store delivers it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_settings.h"
#include "analytics/mmp_connect_manager.h"
#include "shop/popup_shop_coin.h"
#include "tests/shop/shop_run.h"
#include "tests/support/sent_events.h"
#include "tests/support/temp_dir.h"

namespace {

using oak::IAPManager;
using oak::PurchaseTypeOfPopup;
using oaktest::Names;
using oaktest::ShopRun;
using P = IAPManager::StoreProductType;
using Answer = ShopRun::Answer;

// Runs purchases through the store manager, lets the run end, and then reads the events back from
// the files left in the temp directory. The list here is both the filter for the names that are
// compared and the full expected sequence of a first coin purchase, so its order matters. The
// table test varies product, popup, store answer and payer history. The other tests cover the
// click and revenue reports, repeated delivery over several runs, and the plain product-to-kind
// and product-to-seller mappings.
const std::vector<std::string> kPurchaseEvents = {"COIN_PURCHASED_M", "PURCHASES_M", "FIRST_TIME_PURCHASE_M",
                                                  "PURCHASE_FUNNEL_CONFIRMED_M_1"};

// The attribution adapter with a token per slot and a purchase token.
void StartAttribution() {
  // The tokens are made-up values; the tests here look for the purchase token alone, in the
  // TrackRevenue call.
  oak::AnalyticsSettings s;
  s.attribution_event_tokens = {"lvl021", "lvl041", "lvl061", "lvl081", "adrwd1", "adint1", "shopv1", "sessn1"};
  s.attribution_purchase_token = "purch1";
  oak::AnalyticsSettings::Install(s);
  oak::MMPConnectManager::Init();
}

// One expected parameter. Its event must occur exactly once in the run, and the value is compared
// as text, so "4.99" and "4.990" would differ.
struct Expect {
  const char* event;
  const char* key;
  const char* value;
};

// One row: what is asked for, what the store answers, the payer history before it, and the reports
// expected after it.
struct Case {
  const char* name;
  P asked;
  // The popup the buy is made from. With nullopt the seller is derived from the product: the
  // starter pack then reports "Starter Pack Popup" instead of the coin store it was given in the
  // row before.
  std::optional<PurchaseTypeOfPopup> popup;
  ShopRun::Step answer;
  // Zero makes the purchase a first one, which adds FIRST_TIME_PURCHASE_M when coins are sold. The
  // reports carry this count as it was before the purchase, so a first purchase reports "0"
  // although 1 is saved.
  int payCountBefore;
  float payTotalBefore;
  // Exact names in exact order. Empty means nothing may be reported, and the check of the saved
  // pay count is skipped.
  std::vector<std::string> events;
  std::vector<Expect> values;
};

TEST(PurchaseReports, TableOfPurchases) {
  const std::vector<std::string> all = kPurchaseEvents;
  // In the row where another product is delivered, Coin1 is asked for from the coin store but the
  // heart charge arrives. Price, kind and seller must all follow the heart charge: 3.99 and
  // "HeartCharge2Hour", not 0.99 and the coin store.
  const Case cases[] = {
      {"first purchase ever, a coin row of the coin shop",
       P::Coin2,
       PurchaseTypeOfPopup::Regual_Coin_Store,
       {Answer::Confirm, ""},
       0,
       0,
       all,
       {{"COIN_PURCHASED_M", "HOW_MANY_COINS", "550"},
        {"COIN_PURCHASED_M", "PRICE_IN_DOLLAR", "4.99"},
        {"COIN_PURCHASED_M", "PRODUCT_TYPE", "Regular Coin Pack"},
        {"COIN_PURCHASED_M", "IS_FIRST_TIME_PURCHASE", "YES"},
        {"COIN_PURCHASED_M", "PLAYER_TOTAL_PURCHASE_COUNT", "0"},
        {"PURCHASES_M", "SHOP_PAGE_EXPANDED", "ETC"},
        {"FIRST_TIME_PURCHASE_M", "HOW_MANY_COINS", "550"},
        {"PURCHASE_FUNNEL_CONFIRMED_M_1", "TYPE_OF_POPUP", "Regual Coin Store"},
        {"PURCHASE_FUNNEL_CONFIRMED_M_1", "PRICE_IN_DOLLAR", "4.99"}}},
      {"a heart charge brings no coins: no coin event, no first-time event for a payer",
       P::HeartCharge2Hour,
       std::nullopt,
       {Answer::Confirm, ""},
       2,
       10.5f,
       {"PURCHASES_M", "PURCHASE_FUNNEL_CONFIRMED_M_1"},
       {{"PURCHASES_M", "HOW_MANY_COINS", "0"},
        {"PURCHASES_M", "PRICE_IN_DOLLAR", "3.99"},
        {"PURCHASES_M", "PRODUCT_TYPE", "HeartCharge2Hour"},
        {"PURCHASES_M", "IS_FIRST_TIME_PURCHASE", "NO"},
        {"PURCHASES_M", "PLAYER_TOTAL_PURCHASE_COUNT", "2"},
        {"PURCHASES_M", "PLAYER_TOTAL_SPENT_IN_DOLLAR", "10.5"},
        {"PURCHASE_FUNNEL_CONFIRMED_M_1", "TYPE_OF_POPUP", "HeartCharge2Hour"}}},
      {"the starter pack bought in the coin shop; the first-time kind is always the coin pack",
       P::StarterPack,
       PurchaseTypeOfPopup::Regual_Coin_Store,
       {Answer::Confirm, ""},
       0,
       0,
       all,
       {{"COIN_PURCHASED_M", "HOW_MANY_COINS", "150"},
        {"COIN_PURCHASED_M", "PRICE_IN_DOLLAR", "1.99"},
        {"COIN_PURCHASED_M", "PRODUCT_TYPE", "Starter Pack 1"},
        {"FIRST_TIME_PURCHASE_M", "PRODUCT_TYPE", "Regular Coin Pack"},
        {"PURCHASE_FUNNEL_CONFIRMED_M_1", "TYPE_OF_POPUP", "Regual Coin Store"}}},
      {"the starter pack from its own popup",
       P::StarterPack,
       std::nullopt,
       {Answer::Confirm, ""},
       1,
       4.99f,
       {"COIN_PURCHASED_M", "PURCHASES_M", "PURCHASE_FUNNEL_CONFIRMED_M_1"},
       {{"PURCHASE_FUNNEL_CONFIRMED_M_1", "TYPE_OF_POPUP", "Starter Pack Popup"}}},
      {"the store delivers another product: reported as delivered",
       P::Coin1,
       PurchaseTypeOfPopup::Regual_Coin_Store,
       {Answer::DeliverOther, "go_qzv_heart_2hour"},
       1,
       0.99f,
       {"PURCHASES_M", "PURCHASE_FUNNEL_CONFIRMED_M_1"},
       {{"PURCHASES_M", "PRICE_IN_DOLLAR", "3.99"},
        {"PURCHASE_FUNNEL_CONFIRMED_M_1", "TYPE_OF_POPUP", "HeartCharge2Hour"}}},
      {"a series step reports its leading coins only",
       P::SeriesPack2,
       std::nullopt,
       {Answer::Confirm, ""},
       1,
       2.99f,
       {"COIN_PURCHASED_M", "PURCHASES_M", "PURCHASE_FUNNEL_CONFIRMED_M_1"},
       {{"COIN_PURCHASED_M", "HOW_MANY_COINS", "120"},
        {"PURCHASES_M", "PRODUCT_TYPE", "SeriesPack2"},
        {"PURCHASES_M", "PRICE_IN_DOLLAR", "4.99"},
        {"PURCHASE_FUNNEL_CONFIRMED_M_1", "TYPE_OF_POPUP", "SeriesPack"}}},
      {"cancelled", P::Coin1, std::nullopt, {Answer::Cancel, ""}, 0, 0, {}, {}},
      {"failed", P::Coin1, std::nullopt, {Answer::Fail, ""}, 0, 0, {}, {}},
      {"deferred, not approved", P::Coin1, std::nullopt, {Answer::Defer, ""}, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oaktest::TempDir dir;
    // Kept outside the run's block, because the balance is compared after the run has ended.
    int coinsBefore = 0;
    {
      // The block ends the run before its files are read back. The script holds a single answer,
      // for the single buy.
      ShopRun run(dir.str(), {c.answer});
      ASSERT_TRUE(run.Start());
      // No coin shop was shown in this run.
      oak::PopupShopCoin::pageExpandedType = oak::PopupShopCoin::CoinShopPageExpandedType::ETC;
      // The payer history is put in after the start and before the buy, so the reports are made
      // from these values.
      run.player().PayCount = c.payCountBefore;
      run.player().PayTotalDollar = c.payTotalBefore;
      coinsBefore = run.player().Coin();
      ASSERT_TRUE(run.iap().BuyProduct(static_cast<int>(c.asked), {}, nullptr, nullptr, {}, c.popup));
      // BuyProduct returns before the answer is handled; the frames let the delivery, the grant
      // and the reports happen.
      run.Frames(3);
      if (!c.events.empty()) { EXPECT_EQ(run.player().PayCount, c.payCountBefore + 1) << "saved with the goods"; }
    }
    const auto events = oaktest::MobileEvents(dir.str());
    // Names keeps the four purchase events, so other events in the file do not disturb the
    // comparison. A missing, doubled or reordered one fails it.
    EXPECT_EQ(Names(events, kPurchaseEvents), c.events);
    for (const Expect& e : c.values) {
      const auto named = oaktest::Named(events, e.event);
      // An ASSERT, since the next line reads the first element and an empty result must stop the
      // test here.
      ASSERT_EQ(named.size(), 1u) << e.event;
      EXPECT_EQ(named[0].Value(e.key), e.value) << e.event << " " << e.key;
    }
    // The reported balance is the one from before the goods: a buy of 550 coins must not show
    // those 550 in it. Rows without this event pass the loop untouched.
    for (const auto& e : oaktest::Named(events, "PURCHASES_M"))
      EXPECT_EQ(e.Value("PLAYER_COIN_BALANCE_BEFORE_EVENT"), std::to_string(coinsBefore));
  }
}

// Follows one coin purchase into the two other outlets: the maker's own events and the attribution
// adapter's calls.
TEST(PurchaseReports, BuyClickRevenueAndTheMakerReports) {
  oaktest::TempDir dir;
  {
    ShopRun run(dir.str());
    oaktest::RecordMakerEvents();
    StartAttribution();
    ASSERT_TRUE(run.Start());
    // The "more_offer" pair is passed on purpose in the middle of the list: the expected tail
    // below goes straight from "at" to "at_detail" without it.
    IAPManager::AppEventParams params = {
        {"at", "PopupShop"}, {"more_offer", "1"}, {"at_detail", "12345"}, {"at_loc", "shop"}};
    ASSERT_TRUE(run.iap().BuyProduct(static_cast<int>(P::Coin2), params, nullptr, nullptr));
    run.Frames(3);
  }
  const auto maker = oaktest::MakerEvents(dir.str());
  const auto clicks = oaktest::Named(maker, "PURCHASE_BUTTON_CLICKED");
  ASSERT_EQ(clicks.size(), 1u);
  // The context list's own pairs, then the product twice and the route, after the common ones.
  std::vector<std::pair<std::string, std::string>> tail(clicks[0].params.end() - 6, clicks[0].params.end());
  // The last six parameters, in order. The route is present but empty, as this buy names none.
  // Taking them from the end keeps the check independent of how many common parameters come first,
  // but the event must have at least six.
  const std::vector<std::pair<std::string, std::string>> want = {{"at", "PopupShop"},    {"at_detail", "12345"},
                                                                 {"at_loc", "shop"},     {"product_id", "go_jewel_550"},
                                                                 {"id", "go_jewel_550"}, {"route", ""}};
  EXPECT_EQ(tail, want);
  EXPECT_EQ(oaktest::Named(maker, "STATE_INFO").size(), 1u) << "the state after the purchase";

  // The adapter's file holds other calls too, so the revenue calls are picked out by their "what"
  // field; a call without one counts as an empty string and is skipped.
  std::vector<nlohmann::json> revenue;
  for (const auto& call : oaktest::AttributionCalls(dir.str()))
    if (call.value("what", "") == "TrackRevenue") revenue.push_back(call);
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["token"], "purch1");
  // The amount is text with a dot, the price of the 550-coin product.
  EXPECT_EQ(revenue[0]["revenue"], "4.99");
  EXPECT_EQ(revenue[0]["currency"], "USD");
  EXPECT_FALSE(revenue[0].contains("receipt")) << "the receipt is not written out";
}

// Both ways a store can deliver a transaction a second time must end in one set of reports,
// counted over the files that all three runs share.
TEST(PurchaseReports, AStoreDeliveringAgainReportsThePurchaseOnce) {
  // The two cases differ in how far the first run got: charged but not yet heard, or fully
  // granted.
  struct Redelivery {
    const char* name;
    bool confirmLost;  // granted and reported, but the store forgot the confirmation
  };
  for (const Redelivery& c : {Redelivery{"charged, the run ended before the game heard", false},
                              Redelivery{"granted, the confirmation was lost", true}}) {
    SCOPED_TRACE(c.name);
    oaktest::TempDir dir;
    std::string id;
    {
      ShopRun run(dir.str());
      ASSERT_TRUE(run.Start());
      ASSERT_TRUE(run.iap().BuyProduct(
          static_cast<int>(P::Coin1), {},
          [&](const oak::IAPManager::PurchaseEventArgs& e) { id = e.transaction.transactionId; }, nullptr, {},
          PurchaseTypeOfPopup::Regual_Coin_Store));
      // Without these frames the block ends at once: the callback has not run, the id stays empty,
      // and the store's own pending record is what the next run finds. With them the purchase is
      // granted and confirmed, and the callback has filled in the id.
      if (c.confirmLost) {
        run.Frames(2);
        ASSERT_EQ(run.store().PendingCount(), 0u);
      }
    }
    if (c.confirmLost) {
      // Puts the confirmed transaction back as pending under the same id. The id is what ties it
      // to the purchase already handled; a different one would look like a new purchase.
      std::ofstream out(dir.path() / "store_pending.json");
      out << R"({"next":2,"pending":[{"transaction_id":")" << id
          << R"(","product_id":"go_jewel_100","receipt":"","deferred":false}]})";
    }
    // The first restart settles the pending transaction, and the second shows that nothing is left
    // to deliver or report again.
    for (int restart = 0; restart < 2; ++restart) {
      ShopRun next(dir.str());
      ASSERT_TRUE(next.Start());
      next.Frames(3);
      EXPECT_EQ(next.store().PendingCount(), 0u);
    }
    const auto events = oaktest::MobileEvents(dir.str());
    // The full list is expected, first-time event included, because the player had not paid before
    // this purchase.
    EXPECT_EQ(Names(events, kPurchaseEvents), kPurchaseEvents) << "one purchase, reported once over three runs";
    const auto funnel = oaktest::Named(events, "PURCHASE_FUNNEL_CONFIRMED_M_1");
    ASSERT_EQ(funnel.size(), 1u);
    // Delivered in a later run no popup waits for: the product's own seller is reported.
    EXPECT_EQ(funnel[0].Value("TYPE_OF_POPUP"), "Regual Coin Store");
  }
}

// Checks the two static mappings directly, so no run or store is needed.
TEST(PurchaseReports, KindsAndSellers) {
  const std::pair<P, oak::CoinPurchasedProductType> kinds[] = {
      {P::Coin1, oak::CoinPurchasedProductType::Regular_Coin_Pack},
      {P::Coin6, oak::CoinPurchasedProductType::Regular_Coin_Pack},
      {P::CoinPackage_1, oak::CoinPurchasedProductType::CoinPackage_1},
      {P::StarterPack, oak::CoinPurchasedProductType::Starter_Pack_1},
      {P::PiggyBankStep1, oak::CoinPurchasedProductType::PiggyBankStep_1},
      {P::DontGiveUp, oak::CoinPurchasedProductType::DontGiveUp},
  };
  for (const auto& [product, kind] : kinds) EXPECT_EQ(IAPManager::PurchasedProductKind(product), kind);
  // Several products can share a seller: a season event pack or a big sale pack maps to one name
  // for its group, while the piggy bank steps and special offers keep their number. Coin packages
  // count as sold by the coin store, though their kind above is their own.
  const std::pair<P, PurchaseTypeOfPopup> sellers[] = {
      {P::CoinPackage_5, PurchaseTypeOfPopup::Regual_Coin_Store},
      {P::PiggyBankStep3, PurchaseTypeOfPopup::PiggyBankStep3},
      {P::SpecialOffer2, PurchaseTypeOfPopup::SpecialOffer2},
      {P::EventEpisodeCoinPack, PurchaseTypeOfPopup::EventCoinPack},
      {P::SeasonEventPack3, PurchaseTypeOfPopup::SeasonEventPackage},
      {P::BigSalePack2, PurchaseTypeOfPopup::BigSalePackage},
      {P::SeriesPack9, PurchaseTypeOfPopup::SeriesPack},
      {P::DontGiveUp, PurchaseTypeOfPopup::DontGiveUp},
  };
  for (const auto& [product, seller] : sellers) EXPECT_EQ(IAPManager::PopupTypeOfProduct(product), seller);
}

}  // namespace
